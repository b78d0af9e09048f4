// Demo sessions: two demos played one after another in one process start
// clean, a session's state goes with it in order, and a timeline rebuilt
// from another description releases the scriplets it no longer has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_run.h"
#include "scriptlib/scene_values.h"

namespace {

TEST(DemoSessions, ASecondDemoStartsWithNothingOfTheFirst)
{
    {
        DemoRun hello("../../examples/hello/data");
        ASSERT_TRUE(hello.load());
        hello.prepare();
        hello.frame(4.0f);
        hello.frame(16.5f);
        ASSERT_EQ(hello.timeline.values.demoEndRequested, 1) << "the first demo ends itself";
        ASSERT_EQ(hello.timeline.values.curveValue.count("pulse"), 1u);
        ASSERT_NE(hello.host.findScriplet("ender"), nullptr);
    }

    DemoRun tags("tags");
    ASSERT_TRUE(tags.load());
    tags.prepare();
    const SceneValues& values = tags.timeline.values;
    EXPECT_EQ(values.demoEndRequested, 0);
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
    DemoSession& session;
};

struct SecondState : SessionState {
    ~SecondState() override { teardown.push_back("second"); }
    void start(DemoSession&) override { teardown.push_back("second start"); }
};

TEST(DemoSessions, StatesStartInOrderAndGoNewestFirstAfterTheScriplets)
{
    teardown.clear();
    {
        DemoRun run("call_order");
        ASSERT_TRUE(run.load());
        run.demo.state<FirstState>();
        run.demo.state<SecondState>();
        EXPECT_EQ(&run.demo.state<FirstState>(), run.demo.findState<FirstState>()) << "made once";
        run.demo.start();
        EXPECT_EQ(DemoSession::current(), &run.demo);
    }
    EXPECT_EQ(teardown, (std::vector<std::string>{"first start", "second start", "second",
                                                   "first, scriplets left: 0"}));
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
