#pragma once

#include <array>

struct VideoMode {
    const char* text;
    int width;
    int height;
};

// The modes the setup dialog offers, in the order its combo box lists them.
inline constexpr std::array<VideoMode, 10> kVideoModes = {{
    {"320x200", 320, 200},
    {"320x240", 320, 240},
    {"640x480", 640, 480},
    {"800x600", 800, 600},
    {"1024x768", 1024, 768},
    {"1280x960", 1280, 960},
    {"1280x1024", 1280, 1024},
    {"1440x900", 1440, 900},
    {"1600x1200", 1600, 1200},
    {"1680x1050", 1680, 1050},
}};

// The mode selected when the dialog opens (640x480).
constexpr int kDefaultVideoMode = 2;

// Looks a combo-box selection up in the table; false for any other index.
bool translateVideoMode(int selection, int& width, int& height);
