// The bundled hello demo plays through the timeline: its tag, curve, camera
// path and the scriplets that colour the frame and end the demo.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio/music_playback.h"
#include "audio/music_state.h"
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

    sceneValues().demoEndRequested = 0;
    run.frame(4.0f);
    EXPECT_FLOAT_EQ(sceneValues().curveValue.at("pulse"), 1.0f) << "a quarter into the pulse curve";
    EXPECT_FLOAT_EQ(run.scene("night").start, 8.0f) << "night starts at the drop tag";
    EXPECT_EQ(sceneValues().demoEndRequested, 0);
    run.frame(16.5f);
    EXPECT_EQ(sceneValues().demoEndRequested, 1);
    sceneValues().demoEndRequested = 0;
}

TEST(HelloDemo, ClearColourFollowsSceneAndProgress)
{
    DemoRun run(helloFolder);
    ASSERT_TRUE(run.load());
    ASSERT_TRUE(run.scene("sky").compiled);
    ASSERT_TRUE(run.scene("night").compiled);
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

TEST(HelloDemo, PlaysItsTuneFromDawnAndAgainAtTheDrop)
{
    DemoRun run(helloFolder);
    ASSERT_TRUE(run.load());
    ASSERT_TRUE(run.scene("sky").compiled);
    ASSERT_TRUE(run.scene("night").compiled);
    run.prepare();

    run.frame(0.0f);
    EXPECT_NE(currentMusicState().channel, 0u) << "dawn starts the tune";
    EXPECT_FALSE(currentMusicState().isStream) << "the tune is a tracker module";
    const std::uint32_t dawnChannel = currentMusicState().channel;
    run.frame(9.0f);
    EXPECT_NE(currentMusicState().channel, 0u) << "night starts the tune again";
    EXPECT_NE(currentMusicState().channel, dawnChannel) << "the drop restarts the music on a new channel";

    bool dawn = false;
    bool night = false;
    for (const std::string& message : run.takeLog()) {
        dawn = dawn || message == "hello: dawn";
        night = night || message == "hello: night";
        EXPECT_EQ(message.find("rror"), std::string::npos) << message;
        EXPECT_EQ(message.find("failed"), std::string::npos) << message;
    }
    EXPECT_TRUE(dawn);
    EXPECT_TRUE(night);
    stopMusic();
    EXPECT_EQ(currentMusicState().channel, 0u);
}

} // namespace
