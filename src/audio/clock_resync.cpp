/*
 * Defines the resync flag, which stays zero until startMusic requests a clock re-base.
 */
#include "audio/clock_resync.h"

std::uint8_t clockResyncRequested = 0;
