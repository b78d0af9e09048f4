// Shows picture.bmp (written by the test) over the whole frame.
texture picture;

void init()
{
    picture = createTextureFromFile("picture.bmp");
}

void render(float t)
{
    picture.renderScaledOverlay(0, 0, 1, 1);
}
