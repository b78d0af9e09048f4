// Night: starts at the "drop" tag; a slow blue that dims towards the end,
// with a flicker from the scene functions' sine.
void begin() { logPrint("hello: night"); }
void preRender(float t)
{
    float p = getSceneProgress();
    float wave = 0.5f + 0.5f * sin(t * 3.0f);
    setClearColor(color(0.1f * wave, 0.05f, 0.2f + 0.5f * (1.0f - p), 1.0f));
}
void render(float t) { }
