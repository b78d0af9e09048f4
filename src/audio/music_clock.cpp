/*
 * Keeps a replaceable millisecond clock that defaults to steady time counted from its first read.
 */
#include "audio/music_clock.h"

#include <chrono>

namespace {

std::uint32_t steadyMilliseconds()
{
    static const auto origin = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - origin;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

MusicClock& clockFunction()
{
    static MusicClock clock = &steadyMilliseconds;
    return clock;
}

} // namespace

void setMusicClock(MusicClock clock)
{
    // An empty function falls back to the steady clock, so musicTimeGetTime never calls an empty
    // std::function.
    clockFunction() = clock ? std::move(clock) : MusicClock(&steadyMilliseconds);
}

std::uint32_t musicTimeGetTime()
{
    return clockFunction()();
}
