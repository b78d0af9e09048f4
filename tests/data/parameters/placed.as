// Logs a parameter as initGlobals and init see it, and the scene values.
extern float speed = 1;
void initGlobals() { logPrint1f("initGlobals speed", speed); }
void init() { logPrint1f("init speed", speed); }
void render(float t)
{
    logPrint1f("render speed", speed);
    logPrint1v("pos", getScenePos());
    logPrint1v("dir", getSceneDir());
    logPrint1f("start", getSceneStart());
    logPrint1f("end", getSceneEnd());
    logPrint1f("progress", getSceneProgress());
}
