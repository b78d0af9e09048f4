// Demo sessions: two demos played one after another in one process start
// clean (the first one's music stops with it), a session's state goes with it in order, and a timeline rebuilt
// from another description releases the scriplets it no longer has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/music_state.h"
#include "demo_run.h"
#include "platform/bass/bass.h"
#include "scriptlib/scene_values.h"

namespace {

TEST(DemoSessions, ASecondDemoStartsWithNothingOfTheFirst)
{
    DWORD helloChannel = 0;
    {
        DemoRun hello("../../examples/hello/data");
        ASSERT_TRUE(hello.load());
        hello.prepare();
        hello.frame(4.0f);
        hello.frame(16.5f);
        helloChannel = hello.demo.state<MusicState>().channel;
        ASSERT_NE(helloChannel, 0u) << "the first demo plays its tune";
        ASSERT_EQ(BASS_ChannelIsActive(helloChannel), BASS_ACTIVE_PLAYING);
        ASSERT_EQ(hello.timeline.values.demoEndRequested, 1) << "the first demo ends itself";
        ASSERT_EQ(hello.timeline.values.curveValue.count("pulse"), 1u);
        ASSERT_NE(hello.host.findScriplet("ender"), nullptr);
    }

    EXPECT_EQ(BASS_ChannelIsActive(helloChannel), BASS_ACTIVE_STOPPED) << "the tune ends with its demo";

    DemoRun tags("tags");
    ASSERT_TRUE(tags.load());
    tags.prepare();
    const SceneValues& values = tags.timeline.values;
    EXPECT_EQ(values.demoEndRequested, 0);
    EXPECT_EQ(tags.demo.state<MusicState>().channel, 0u);
    EXPECT_EQ(values.clearColour[0], 0);
    EXPECT_EQ(values.clearColour[1], 0);
    EXPECT_EQ(values.clearColour[2], 64);
    EXPECT_TRUE(values.curveValue.empty());
    EXPECT_EQ(tags.host.findScriplet("ender"), nullptr);
    tags.frame(1.0f);
    EXPECT_EQ(values.timeTagTable.size(), 2u);
    EXPECT_EQ(values.timeTagTable.count("at12"), 1u);
    EXPECT_EQ(&sceneValues(), &values) << "script functions read the live session's values";
}

std::vector<std::string> teardown;

struct FirstState : SessionState {
    explicit FirstState(DemoSession& session) : session(session) {}
    ~FirstState() override
    {
        teardown.push_back("first, scriplets left: " + std::to_string(session.host.scriplets.size()));
    }
    void start(DemoSession&) override { teardown.push_back("first start"); }
    void deviceReset(DemoSession&) override { teardown.push_back("first reset"); }
    DemoSession& session;
};

struct SecondState : SessionState {
    ~SecondState() override { teardown.push_back("second"); }
    void start(DemoSession&) override { teardown.push_back("second start"); }
};

TEST(DemoSessions, StatesHearTheirHooksInOrderAndGoNewestFirstAfterTheScriplets)
{
    teardown.clear();
    {
        DemoRun run("call_order");
        ASSERT_TRUE(run.load());
        run.demo.state<FirstState>();
        run.demo.state<SecondState>();
        EXPECT_EQ(&run.demo.state<FirstState>(), run.demo.findState<FirstState>()) << "made once";
        run.demo.start();
        run.demo.deviceReset();
        EXPECT_EQ(DemoSession::current(), &run.demo);
    }
    EXPECT_EQ(teardown, (std::vector<std::string>{"first start", "second start", "first reset", "second",
                                                   "first, scriplets left: 0"}));
    EXPECT_EQ(DemoSession::current(), nullptr);
}

TEST(DemoSessions, ARebuiltTimelineReleasesScripletsItNoLongerHas)
{
    DemoRun run("call_order");
    ASSERT_TRUE(run.load());
    ASSERT_NE(run.host.findScriplet("b"), nullptr);
    ASSERT_TRUE(run.load("fewer.demo"));
    EXPECT_NE(run.host.findScriplet("a"), nullptr);
    EXPECT_EQ(run.host.findScriplet("b"), nullptr);
    EXPECT_EQ(run.host.findScriplet("c"), nullptr);
    run.prepare();
    run.takeLog();
    run.frame(1.0f);
    EXPECT_EQ(run.takeLog(), (std::vector<std::string>{"a begin", "a preRender", "a render", "a postRender"}));
}

}  // namespace
