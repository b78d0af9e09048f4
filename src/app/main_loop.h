#pragma once

class MillisecondClock;
struct IDirect3DDevice9;

// What the main loop drives every frame: the demo time every script sees
// (the script host's currentTime) and one frame of the timeline.
class DemoFrameSource {
public:
    virtual ~DemoFrameSource() = default;
    virtual void setCurrentTime(float seconds) = 0;
    virtual void renderFrame() = 0;
};

// Where the player and the offline renderer differ: what ends the loop from
// outside (Escape for the player, the frame count for the renderer) and how a
// finished frame is presented.
class MainLoopControl {
public:
    virtual ~MainLoopControl() = default;
    virtual bool stopRequested() = 0;
    virtual void present() = 0;
};

// Runs frames until control.stopRequested() (tested before every frame,
// the first included) or until a script asks the demo to end. The demo time
// is the clock's milliseconds since the loop started, plus startSeconds, in
// seconds; a clock resync request re-bases it on currentDemoTime.
void runMainLoop(IDirect3DDevice9* device, MillisecondClock& clock, DemoFrameSource& frames,
                 MainLoopControl& control, float startSeconds = 0.0f);
