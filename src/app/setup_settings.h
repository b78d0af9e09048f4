#pragma once

#include <cstdint>

// What the setup dialog chose; read by start-up and by the script functions
// that report the quality settings.
struct SetupSettings {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 32;
    uint8_t fullScreen = 1;
    uint8_t vsync = 1;
    int32_t qualitySetting0 = 0;
    int32_t qualitySetting1 = 1;
};

extern SetupSettings setupSettings;
