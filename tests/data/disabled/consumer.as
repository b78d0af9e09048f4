// Logs the value it imports.
import extern float shared = 0;
void render(float t) { logPrint1f("consumer shared", shared); }
