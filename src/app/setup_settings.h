#pragma once

#include <cstdint>

// What the setup dialog chose; read by start-up. (The two quality settings
// scripts ask for keep their start values and live with the scene values.)
struct SetupSettings {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 32;
    uint8_t fullScreen = 1;
    uint8_t vsync = 1;
};

extern SetupSettings setupSettings;
