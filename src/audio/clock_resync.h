#pragma once

#include <cstdint>

// Set by startMusic once playback has begun: the main loop, on its next
// frame, re-bases its clock so that the demo time continues from
// currentDemoTime, hiding how long the blocking load took; then clears it.
extern std::uint8_t clockResyncRequested;
