// Paints the frame red through the timeline's clear colour.
void render(float t)
{
    setClearColor(color(1, 0, 0, 1));
}
