#include "platform/win32/clock.h"

#include <chrono>
#include <cmath>

namespace {

long long steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

WallClock::WallClock() : originNanoseconds(steadyNanoseconds())
{
}

DWORD WallClock::timeGetTime()
{
    return static_cast<DWORD>((steadyNanoseconds() - originNanoseconds) / 1000000);
}

FixedStepClock::FixedStepClock(double stepMs, DWORD startMs) : step(stepMs), start(startMs)
{
}

DWORD FixedStepClock::timeGetTime()
{
    return start + static_cast<DWORD>(std::llround(static_cast<double>(stepCount) * step));
}

void FixedStepClock::advance()
{
    ++stepCount;
}
