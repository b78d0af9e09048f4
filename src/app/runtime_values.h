#pragma once

#include <cstdint>

// The chosen video mode, published for the graphics code (aspect ratio,
// screen-sized render targets).
extern int32_t screenWidth;
extern int32_t screenHeight;

// Set by the music loader after a blocking load: the main loop re-bases its
// clock so that the demo time continues from currentDemoTime.
extern uint8_t clockResyncRequested;
