void render(float t) { }
