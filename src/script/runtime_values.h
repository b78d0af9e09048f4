#pragma once

#include <cstdint>

// The chosen video mode, published for the graphics code (aspect ratio,
// screen-sized render targets).
extern int32_t screenWidth;
extern int32_t screenHeight;
