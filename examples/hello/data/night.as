// Night: starts at the "drop" tag; a slow blue that dims towards the end,
// with a flicker from the scene functions' sine. The tune starts again at
// the drop, and the splash picture hangs in the lower-left corner, swelling
// with the music's spectrum.
texture picture;

void begin()
{
    logPrint("hello: night");
    startMusic("tune.mod");
    picture = createTextureFromFile("splash.jpg");
}

void preRender(float t)
{
    float p = getSceneProgress();
    float wave = 0.5f + 0.5f * sin(t * 3.0f);
    setClearColor(color(0.1f * wave, 0.05f, 0.2f + 0.5f * (1.0f - p), 1.0f));
}

void render(float t)
{
    float level = musicGetSpectrumInfo(1, 8);
    if (level > 1.0f)
        level = 1.0f;
    float size = 0.25f + 0.1f * level;
    setSamplerState(0, 1);
    picture.renderScaledOverlay(-0.3f, 0.3f, size, size);
}
