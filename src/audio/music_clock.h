#pragma once

// The millisecond clock (timeGetTime) that sync trigger times, their elapsed
// times and the spectrum's fetch interval are read from. It is read on the
// audio thread too. Real time by default; the offline renderer points it at
// its fixed-step clock before any music starts.

#include <cstdint>
#include <functional>

using MusicClock = std::function<std::uint32_t()>;

void setMusicClock(MusicClock clock);
std::uint32_t musicTimeGetTime();
