// Dawn: the clear colour warms with the scene's progress and its green
// follows the "pulse" curve. Set in preRender, before the frame is cleared.
extern float warmth = 1;
void begin() { logPrint("hello: dawn"); }
void preRender(float t)
{
    float p = getSceneProgress();
    float pulse = getCurveData("pulse");
    setClearColor(color(warmth * p, 0.2f + 0.3f * pulse, 1.0f - p, 1.0f));
}
void render(float t) { }
