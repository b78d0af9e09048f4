#pragma once

#include "platform/d3d9/d3d9.h"

struct SetupSettings;

// The device's presentation parameters for the chosen settings: a back
// buffer of the mode's size in X8R8G8B8 (32 bit) or R5G6B5 (16 bit), a D16
// depth buffer, discard swapping, windowed unless full screen, and
// presentation paced by the display only with vsync.
D3DPRESENT_PARAMETERS presentationParameters(const SetupSettings& settings, HWND window);
