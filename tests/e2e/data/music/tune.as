// Starts the music half a second in, so the soundtrack holds silence before
// it; logs each frame's time so a run can be followed on stderr.
bool started = false;

void render(float time)
{
    if (!started && time >= 0.5) {
        startMusic("tone.wav");
        started = true;
    }
    setClearColor(color(0.2, 0.4, 0.6, 1.0));
    logPrint1f("render", time);
}
