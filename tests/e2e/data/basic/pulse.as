// Fades the clear colour with the demo time and slides a picture across
// the screen; logs each frame's time so a run can be followed on stderr.
texture picture;

void init()
{
    picture = createTextureFromFile("picture.jpg");
}

void render(float time)
{
    float phase = fract(time * 0.5);
    setClearColor(color(phase, 0.25, 1.0 - phase, 1.0));
    picture.renderScaledOverlay(phase - 0.5, 0.0, 0.5, 0.5);
    logPrint1f("render", time);
}
