// Ends the demo once the night is over.
void render(float t) { endDemo(); }
