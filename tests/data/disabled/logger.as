// Logs each entry call with the label main.demo gives the scene.
extern string label = unnamed;
void init() { logPrint(label + " init"); }
void begin() { logPrint(label + " begin"); }
void preRender(float t) { logPrint(label + " preRender"); }
void render(float t) { logPrint(label + " render"); }
void postRender(float t) { logPrint(label + " postRender"); }
void end() { logPrint(label + " end"); }
