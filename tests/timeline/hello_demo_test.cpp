// The bundled hello demo plays through the timeline: its tag, curve, camera
// path and the scriplets that colour the frame and end the demo.
#include <gtest/gtest.h>

#include "demo_run.h"
#include "scriptlib/scene_values.h"

namespace {

// The demo's data folder, relative to tests/data.
const char* const helloFolder = "../../examples/hello/data";

TEST(HelloDemo, LoadsResolvesItsTagAndEnds)
{
    DemoRun run(helloFolder);
    ASSERT_TRUE(run.load());
    EXPECT_TRUE(run.scene("ender").compiled);
    EXPECT_TRUE(run.scene("orbit").isCameraPath);
    EXPECT_TRUE(run.scene("pulse").isCurve);
    run.prepare();

    demoEndRequested = 0;
    run.frame(4.0f);
    EXPECT_FLOAT_EQ(curveValue.at("pulse"), 1.0f) << "a quarter into the pulse curve";
    EXPECT_FLOAT_EQ(run.scene("night").start, 8.0f) << "night starts at the drop tag";
    EXPECT_EQ(demoEndRequested, 0);
    run.frame(16.5f);
    EXPECT_EQ(demoEndRequested, 1);
    demoEndRequested = 0;
}

TEST(HelloDemo, ClearColourFollowsSceneAndProgress)
{
    DemoRun run(helloFolder);
    ASSERT_TRUE(run.load());
    if (!run.scene("sky").compiled || !run.scene("night").compiled)
        GTEST_SKIP() << "setClearColor is not registered yet (render-state family missing from the script interface)";
    run.prepare();

    run.frame(0.0f);
    const std::int32_t dawnStart[3] = {run.timeline.clearColour[0], run.timeline.clearColour[1],
                                       run.timeline.clearColour[2]};
    EXPECT_EQ(dawnStart[0], 0);
    EXPECT_EQ(dawnStart[2], 255);
    run.frame(7.0f);
    EXPECT_GT(run.timeline.clearColour[0], 150) << "dawn warms with progress";
    EXPECT_LT(run.timeline.clearColour[2], 60);
    run.frame(9.0f);
    EXPECT_LT(run.timeline.clearColour[0], 30) << "night is dark";
    EXPECT_GT(run.timeline.clearColour[2], 100);
}

} // namespace
