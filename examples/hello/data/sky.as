// Dawn: the clear colour warms with the scene's progress and its green
// follows the "pulse" curve. Set in preRender, before the frame is cleared.
// The soundtrack starts here, and a procedurally filled sun sits in the
// top-right corner, growing with the curve and the music's bass.
extern float warmth = 1;
texture sun;

// Radial glow: a bright yellow core fading to orange at the edges.
// Components are stored blue, green, red, alpha.
void shadeSun(int w, int h, vectorN &in v)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float dx = (x + 0.5f) / w - 0.5f;
            float dy = (y + 0.5f) / h - 0.5f;
            float d = sqrt(dx * dx + dy * dy) * 2.0f;
            if (d > 1.0f)
                d = 1.0f;
            float core = 1.0f - d;
            v.set4(y * w + x, 0.1f + 0.6f * core * core, 0.45f + 0.55f * core, 1.0f, 1.0f);
        }
}

void begin()
{
    logPrint("hello: dawn");
    startMusic("tune.mod");
    sun = createTexture(64, 64);
    sun.fill("sky", "shadeSun");
}

void preRender(float t)
{
    float p = getSceneProgress();
    float pulse = getCurveData("pulse");
    setClearColor(color(warmth * p, 0.2f + 0.3f * pulse, 1.0f - p, 1.0f));
}

void render(float t)
{
    float bass = musicGetSpectrumInfo(0, 8);
    if (bass > 1.0f)
        bass = 1.0f;
    float size = 0.2f + 0.05f * getCurveData("pulse") + 0.1f * bass;
    setSamplerState(0, 1);
    sun.renderScaledOverlay(0.3f, -0.3f, size, size * 4.0f / 3.0f);
}
