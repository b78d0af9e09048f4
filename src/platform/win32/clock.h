#pragma once

#include "platform/win32/win32_types.h"

// The millisecond clock the demo time is read from (timeGetTime). Readings
// wrap around like a 32-bit millisecond counter.
class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    virtual DWORD timeGetTime() = 0;
};

// Real time: milliseconds since the clock was made.
class WallClock : public MillisecondClock {
public:
    WallClock();
    DWORD timeGetTime() override;

private:
    long long originNanoseconds;
};

// Time that moves only when told: reads startMs + round(steps * stepMs), so a
// fixed frame rate never accumulates rounding error.
class FixedStepClock : public MillisecondClock {
public:
    explicit FixedStepClock(double stepMs, DWORD startMs = 0);
    DWORD timeGetTime() override;
    void advance();
    long long steps() const { return stepCount; }

private:
    double step;
    DWORD start;
    long long stepCount = 0;
};
