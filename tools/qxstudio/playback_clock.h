#pragma once
// The demo time of the authoring program: the wall clock, paused, stepped,
// moved by jumps and kept inside a loop span when one is set. A jump is
// remembered until takeJump() so the caller can seek the timeline and the
// music.

#include <cstdint>
#include <optional>

class DemoTimeline;

class PlaybackClock {
public:
    // The demo time at wall time nowMs.
    float now(std::uint32_t nowMs);

    bool paused() const { return paused_; }
    void togglePause(std::uint32_t nowMs);
    // Moves to `seconds` (at least 0); the clock keeps running or stays paused.
    void jumpTo(float seconds, std::uint32_t nowMs);
    // Paused: moves on by one frame of `seconds`.
    void step(float seconds, std::uint32_t nowMs);

    // Playing past `end` jumps back to `start`; an empty span (end <= start)
    // clears the loop.
    void setLoop(float start, float end);
    bool looping() const { return loopEnd_ > loopStart_; }
    float loopStart() const { return loopStart_; }
    float loopEnd() const { return loopEnd_; }

    // The time of the latest jump not yet taken.
    std::optional<float> takeJump();

private:
    bool paused_ = false;
    float base_ = 0.0f;          // demo time at baseMs_
    std::uint32_t baseMs_ = 0;
    bool started_ = false;
    float loopStart_ = 0.0f;
    float loopEnd_ = 0.0f;
    std::optional<float> jump_;
};

// The demo time of this frame: the clock's time; after a jump the timeline
// seeks there (scenes left behind end) and the music follows.
float playbackFrameTime(PlaybackClock& clock, DemoTimeline& timeline, std::uint32_t nowMs);
