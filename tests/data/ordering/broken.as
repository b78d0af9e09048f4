void render(float t) { this is not a script }
