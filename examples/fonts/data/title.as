// The example font (made by qxfont at build time) on a camera orbit: a large
// letter in the middle, a line of text below it and a ring of text turning
// around them. The text always faces the camera.
font sans;

void begin()
{
    sans = createFontFromFile("sans.txt");
}

void preRender(float t)
{
    setClearColor(color(0.05f, 0.05f, 0.15f, 1.0f));
}

void render(float t)
{
    // Colour and alpha from the atlas, blended over the background.
    textureOp_null();
    blendOp_alphaDecal(1.0f);
    drawOp_noCull();
    sans.drawCharacter(vector3(0.0f, 0.0f, 0.0f), 1.0f, "Q");
    sans.drawString(vector3(0.0f, -1.5f, 0.0f), 0.3f, "bitmap fonts^made by qxfont");
    sans.drawStringCircle(vector3(0.0f, 0.0f, 0.0f), 0.35f, 3.0f, t * 0.5f, "around and around * QX * ");
}
