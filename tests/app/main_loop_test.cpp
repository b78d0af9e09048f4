#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/main_loop.h"
#include "app/recording_device_fixture.h"
#include "audio/clock_resync.h"
#include "platform/win32/clock.h"
#include "scriptlib/scene_values.h"

namespace {

// Records the demo times it is given; runs a hook on chosen frames.
class FakeFrames : public DemoFrameSource {
public:
    void setCurrentTime(float seconds) override { times.push_back(seconds); }
    void renderFrame() override
    {
        if (onFrame)
            onFrame(static_cast<int>(times.size()) - 1);
    }

    std::vector<float> times;
    std::function<void(int)> onFrame;
};

// Stops after a number of frames; presents and advances a fixed-step clock.
class CountingControl : public MainLoopControl {
public:
    CountingControl(IDirect3DDevice9* device, FixedStepClock& clock, int frames)
        : device(device), clock(clock), framesLeft(frames)
    {
    }
    bool stopRequested() override { return framesLeft-- <= 0; }
    void present() override
    {
        device->Present(nullptr, nullptr, nullptr, nullptr);
        clock.advance();
    }

private:
    IDirect3DDevice9* device;
    FixedStepClock& clock;
    int framesLeft;
};

class MainLoopTest : public RecordingDeviceFixture {
protected:
    void SetUp() override
    {
        makeDevice(32, 32);
        clockResyncRequested = 0;
        sceneValues().demoEndRequested = 0;
        sceneValues().currentDemoTime = 0.0f;
    }
    void TearDown() override
    {
        sceneValues().demoEndRequested = 0;
        clockResyncRequested = 0;
        RecordingDeviceFixture::TearDown();
    }
};

TEST_F(MainLoopTest, EachFrameClearsSetsTheTimeRendersAndPresents)
{
    FixedStepClock clock(40.0, 5000);
    FakeFrames frames;
    CountingControl control(recorder, clock, 3);
    std::vector<std::size_t> logSizeAtRender;
    frames.onFrame = [&](int) { logSizeAtRender.push_back(recorder->log().calls().size()); };
    runMainLoop(recorder, clock, frames, control);

    EXPECT_EQ(frames.times, (std::vector<float>{0.0f, 0.04f, 0.08f}));
    EXPECT_EQ(recorder->log().lines(), (std::vector<std::string>{
                                           "Clear(0, null, 0x3, 0x0, 1, 0)",
                                           "Present(null, null)",
                                           "Clear(0, null, 0x3, 0x0, 1, 0)",
                                           "Present(null, null)",
                                           "Clear(0, null, 0x3, 0x0, 1, 0)",
                                           "Present(null, null)",
                                       }));
    // The frame is rendered between its clear and its present.
    EXPECT_EQ(logSizeAtRender, (std::vector<std::size_t>{1, 3, 5}));
}

TEST_F(MainLoopTest, StopBeforeTheFirstFrameDrawsNothing)
{
    FixedStepClock clock(40.0);
    FakeFrames frames;
    CountingControl control(recorder, clock, 0);
    runMainLoop(recorder, clock, frames, control);
    EXPECT_TRUE(frames.times.empty());
    EXPECT_TRUE(recorder->log().lines().empty());
}

TEST_F(MainLoopTest, EndDemoStopsAfterThatFramesPresent)
{
    FixedStepClock clock(40.0);
    FakeFrames frames;
    frames.onFrame = [](int frame) {
        if (frame == 1)
            sceneValues().demoEndRequested = 1;
    };
    CountingControl control(recorder, clock, 100);
    runMainLoop(recorder, clock, frames, control);
    EXPECT_EQ(frames.times.size(), 2u);
    EXPECT_EQ(recorder->presentCount(), 2u);
}

TEST_F(MainLoopTest, ResyncContinuesTheClockFromTheRequestedTime)
{
    FixedStepClock clock(40.0);
    FakeFrames frames;
    frames.onFrame = [](int frame) {
        if (frame == 1) {
            sceneValues().currentDemoTime = 12.5f;
            clockResyncRequested = 1;
        }
    };
    CountingControl control(recorder, clock, 4);
    runMainLoop(recorder, clock, frames, control);
    EXPECT_EQ(frames.times, (std::vector<float>{0.0f, 0.04f, 12.54f, 12.58f}));
    EXPECT_EQ(clockResyncRequested, 0);
}

TEST_F(MainLoopTest, StartTimeAndClockWrapAround)
{
    // The millisecond counter wraps during the run; elapsed time does not.
    FixedStepClock clock(500.0, 0xFFFFFC00u);
    FakeFrames frames;
    CountingControl control(recorder, clock, 4);
    runMainLoop(recorder, clock, frames, control, 2.0f);
    EXPECT_EQ(frames.times, (std::vector<float>{2.0f, 2.5f, 3.0f, 3.5f}));
}

} // namespace
