// Shares a value with importing scriplets while its scene is in its window.
extern global float shared = 7;
void render(float t) { logPrint("provider render"); }
