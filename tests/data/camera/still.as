// Draws nothing; its scene only carries a placement.
void render(float t) { }
