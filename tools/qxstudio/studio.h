#pragma once

#include <string>

struct StudioOptions {
    std::string description;  // path of the demo's main.demo (or another description)
    int width = 640;
    int height = 480;
    float start = 0.0f;
    bool overlay = true;
    // Quit when a script ends the demo, as the player does, instead of pausing.
    bool endQuits = false;
};

// Plays the loose-file demo in a window with live reload and time control
// until Escape or the window is closed. Returns the process status.
int runStudio(const StudioOptions& options);
