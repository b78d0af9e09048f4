/*
 * Demo time is base_ at wall time baseMs_, plus the wall time since then while playing; every
 * change sets both again. The first now() sets the anchor. A jump is stored until
 * playbackFrameTime takes it once, to seek the timeline and the music.
 */
#include "playback_clock.h"

#include <algorithm>

#include "audio/music_playback.h"
#include "timeline/frame_driver.h"

float PlaybackClock::now(std::uint32_t nowMs)
{
    if (!started_) {
        started_ = true;
        baseMs_ = nowMs;
    }
    // With base 5 s anchored at 1000 ms, now 3500 ms gives 7.5 s.
    float t = paused_ ? base_ : base_ + static_cast<float>(nowMs - baseMs_) / 1000.0f;
    if (looping() && !paused_ && t >= loopEnd_) {
        // Wrapping through jumpTo records a jump, so the timeline and music seek back too.
        jumpTo(loopStart_, nowMs);
        t = loopStart_;
    }
    return t;
}

void PlaybackClock::togglePause(std::uint32_t nowMs)
{
    // Taken before flipping, so pausing freezes and resuming continues at the same time with no
    // gap.
    base_ = now(nowMs);
    baseMs_ = nowMs;
    paused_ = !paused_;
}

void PlaybackClock::jumpTo(float seconds, std::uint32_t nowMs)
{
    started_ = true;
    base_ = std::max(seconds, 0.0f);
    baseMs_ = nowMs;
    jump_ = base_;
}

void PlaybackClock::step(float seconds, std::uint32_t nowMs)
{
    if (!paused_)
        return;
    // No loop wrap is applied while paused, so stepping can go past the loop end.
    base_ += seconds;
    baseMs_ = nowMs;
}

void PlaybackClock::setLoop(float start, float end)
{
    loopStart_ = std::max(start, 0.0f);
    loopEnd_ = end;
}

std::optional<float> PlaybackClock::takeJump()
{
    std::optional<float> jump = jump_;
    jump_.reset();
    return jump;
}

float playbackFrameTime(PlaybackClock& clock, DemoTimeline& timeline, std::uint32_t nowMs)
{
    float t = clock.now(nowMs);
    if (const std::optional<float> jump = clock.takeJump()) {
        t = *jump;
        seekTimeline(timeline, t);
        seekMusic(t);
    }
    return t;
}
