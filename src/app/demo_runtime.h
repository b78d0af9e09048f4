#pragma once

#include <string>

#include "app/main_loop.h"

class DemoSession;
class DemoTimeline;
struct StartupPlan;
struct IDirect3DDevice9;

// The long-lived objects of a running demo: its session (with the script
// host) and the session's timeline. They live until the process ends.
struct DemoRuntime {
    DemoSession* session = nullptr;
    DemoTimeline* timeline = nullptr;
};

// Builds the session with the player's script families and then its
// timeline on the device, shows the
// loading screen at 0, loads the demo description the plan names and
// prepares every scriplet while the loading bar advances. False when the
// description cannot be loaded; the objects stay alive either way.
bool loadDemo(const StartupPlan& plan, IDirect3DDevice9* device, DemoRuntime& runtime);

// Drives the runtime's timeline for the main loop.
class TimelineFrames : public DemoFrameSource {
public:
    explicit TimelineFrames(DemoRuntime& runtime) : runtime(runtime) {}
    void setCurrentTime(float seconds) override;
    void renderFrame() override;

private:
    DemoRuntime& runtime;
};
