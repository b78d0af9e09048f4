#pragma once

#include <cstdint>

#include "audio/clock_resync.h"

// The chosen video mode, published for the graphics code (aspect ratio,
// screen-sized render targets).
extern int32_t screenWidth;
extern int32_t screenHeight;

// clockResyncRequested (audio/clock_resync.h) is set by the music loader after
// a blocking load; the main loop re-bases its clock from it.
