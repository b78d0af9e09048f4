// The frame driver over small fixture demos whose scriplets log every entry
// call: pass order across tracks, windows, brackets, disabled scenes, tags,
// curves and parameters.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_run.h"
#include "scriptlib/scene_values.h"
#include "timeline/frame_services.h"

namespace {

using Log = std::vector<std::string>;

TEST(FrameDriver, PrepareInitialisesEveryScripletInTrackOrder)
{
    DemoRun run("call_order");
    ASSERT_TRUE(run.load());
    const Log loadLog = run.takeLog();
    EXPECT_EQ(std::count(loadLog.begin(), loadLog.end(), "QXScript - initQXScriptUtils failed"), 0);
    run.prepare();
    // init runs in track order: a and b on track 0, then c on track 1.
    EXPECT_EQ(run.takeLog(), (Log{"a init", "b init", "c init"}));
    run.prepare();
    EXPECT_TRUE(run.takeLog().empty()) << "init runs once";
}

// At file level so that the capture-free service lambda below can store the progress values.
std::vector<float> loadingProgress;

TEST(FrameDriver, LoadingBarAdvancesBeforeEachInit)
{
    DemoRun run("call_order");
    ASSERT_TRUE(run.load());
    run.takeLog();
    loadingProgress.clear();
    // The replaced service stays installed until the DemoRun destructor resets the services.
    frameServices.drawLoadingScreen = [](float progress) {
        loadingProgress.push_back(progress);
        FixtureSession::record("loading");
    };
    run.prepare();
    EXPECT_EQ(run.takeLog(), (Log{"loading", "a init", "loading", "b init", "loading", "c init"}));
    ASSERT_EQ(loadingProgress.size(), 3u);
    // Progress starts at 0.1 and rises by 0.3 for each of the three scriplets.
    EXPECT_FLOAT_EQ(loadingProgress[0], 0.1f);
    EXPECT_FLOAT_EQ(loadingProgress[1], 0.4f);
    EXPECT_FLOAT_EQ(loadingProgress[2], 0.7f);
}

TEST(FrameDriver, PassesVisitAllTracksInTurn)
{
    DemoRun run("call_order");
    ASSERT_TRUE(run.load());
    run.prepare();
    run.takeLog();

    // a: 0 to 10 and b: 5 to open end on track 0; c: 0 to 2 on track 1.
    run.frame(1.0f);
    // begin runs inside the preRender pass just before preRender. Each pass visits track 0 and
    // then track 1 before the next pass starts.
    EXPECT_EQ(run.takeLog(), (Log{"a begin", "a preRender", "c begin", "c preRender", "a render", "c render",
                                  "a postRender", "c postRender"}));

    run.frame(3.0f); // c's window is over: end runs once, in the last pass
    // c's end runs in the postRender pass at c's place on track 1, after a's postRender.
    EXPECT_EQ(run.takeLog(), (Log{"a preRender", "a render", "a postRender", "c end"}));

    run.frame(4.0f);
    EXPECT_EQ(run.takeLog(), (Log{"a preRender", "a render", "a postRender"})) << "c ends only once";

    run.frame(6.0f);
    EXPECT_EQ(run.takeLog(), (Log{"a preRender", "b begin", "b preRender", "a render", "b render",
                                  "a postRender", "b postRender"}));

    run.frame(10.0f); // t == end is still inside the window
    EXPECT_EQ(run.takeLog(),
              (Log{"a preRender", "b preRender", "a render", "b render", "a postRender", "b postRender"}));

    run.frame(10.5f);
    // a has passed its end. Its end runs in the postRender pass at a's own place, before b's
    // postRender.
    EXPECT_EQ(run.takeLog(), (Log{"b preRender", "b render", "a end", "b postRender"}));
}

TEST(FrameDriver, ReturningIntoAWindowBeginsAgainAndGoingBackDoesNotEnd)
{
    DemoRun run("call_order");
    ASSERT_TRUE(run.load());
    run.prepare();
    run.frame(6.0f);
    run.takeLog();

    run.frame(4.0f); // before b's start: b stays begun, nothing runs for it
    EXPECT_EQ(run.takeLog(), (Log{"a preRender", "a render", "a postRender"}));
    // Moving back before a window runs no end, so b keeps its begun state.
    EXPECT_TRUE(run.scene("b").begun);

    // Frame 1 re-enters c's window after it ended, so begin runs again, and frame 3 leaves it, so
    // end runs again.
    run.frame(1.0f); // back into c's window after it ended
    run.frame(3.0f);
    const Log log = run.takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "c begin"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "c end"), 1);
}

TEST(FrameDriver, AWindowBetweenTwoFramesIsNeverBegunOrEnded)
{
    DemoRun run("call_order");
    ASSERT_TRUE(run.load());
    run.prepare();
    run.takeLog();
    run.frame(2.5f); // c (0 to 2) was never seen
    const Log log = run.takeLog();
    // No frame fell inside c's window of 0 to 2, so begin never ran, and end runs only for a begun
    // scene.
    EXPECT_EQ(std::count(log.begin(), log.end(), "c begin"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "c end"), 0);
}

TEST(FrameDriver, BracketsEveryCallButRender)
{
    DemoRun run("call_order", true);
    ASSERT_TRUE(run.load());
    run.takeLog();
    run.prepare();
    // prepare syncs the device states once and pushes once for the whole step, then wraps each
    // init in its own push and pop.
    EXPECT_EQ(run.takeLog(), (Log{"sync", "push", "push", "a init", "pop", "push", "b init", "pop", "push",
                                  "c init", "pop"}));
    run.frame(3.0f);
    // A frame opens with one outer push and closes with a pop. Every scriplet call except render
    // gets its own push and pop, and the first frame also syncs.
    EXPECT_EQ(run.takeLog(), (Log{"sync", "push", "push", "a begin", "pop", "push", "a preRender", "pop",
                                  "a render", "push", "a postRender", "pop", "pop"}));
    run.frame(3.5f);
    EXPECT_EQ(run.takeLog(), (Log{"push", "push", "a preRender", "pop", "a render", "push", "a postRender", "pop",
                                  "pop"}))
        << "the device states are synchronised on the first frame only";
}

TEST(FrameDriver, DisabledScenesAreInitialisedAndShareButNeverRun)
{
    DemoRun run("disabled");
    ASSERT_TRUE(run.load());
    EXPECT_FALSE(run.scene("off").enabled);
    EXPECT_TRUE(run.scene("off").compiled);
    EXPECT_TRUE(run.scene("locked").locked);
    EXPECT_TRUE(run.scene("locked").enabled);
    run.takeLog();
    run.prepare();
    // Both scenes run init, the disabled one included.
    EXPECT_EQ(run.takeLog(), (Log{"off init", "locked init"}));

    run.frame(1.0f);
    // The disabled provider is in the active list, so its global value
    // reaches the importer although it never renders.
    EXPECT_EQ(run.takeLog(), (Log{"locked begin", "locked preRender", "locked render", "consumer shared 7.000000",
                                  "locked postRender"}));
    run.frame(11.0f);
    // At 11 s locked has passed its end, and off never began, so it has no end to run.
    EXPECT_EQ(run.takeLog(), (Log{"locked end"}));
}

TEST(FrameDriver, TimeTagsMoveWindowsOnlyWhenTheyLeaveOne)
{
    DemoRun run("tags");
    ASSERT_TRUE(run.load());
    run.prepare();
    run.takeLog();
    // The tags have already moved the windows once this single frame at 11 s has run.
    run.frame(11.0f);

    struct Case {
        const char* scene;
        float start, end;
        const char* why;
    };
    const Case cases[] = {
        {"moved", 12.0f, 20.0f, "tag at 12 becomes the start"},
        {"tooshort", 10.0f, 20.0f, "19.95 + 0.1 is not before 20: ignored"},
        {"missing", 0.0f, 20.0f, "a missing tag counts as 0"},
        {"cut", 0.0f, 12.0f, "an end tag"},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(run.scene(c.scene).start, c.start) << c.why;
        EXPECT_FLOAT_EQ(run.scene(c.scene).end, c.end) << c.why;
    }
    const Log log = run.takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "moved begin"), 0) << "moved starts at 12 now";
    EXPECT_EQ(std::count(log.begin(), log.end(), "tooshort begin"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "missing begin"), 1);
    // The scriplets log their tag and its time: at12 at 12, and none at -1.
    EXPECT_EQ(std::count(log.begin(), log.end(), "tag at12 12.000000"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tag none -1.000000"), 1);

    // The time parameters keep the times of the file.
    std::string text;
    ASSERT_TRUE(run.host.getParameterText("moved", "script_time_start", text));
    EXPECT_EQ(text, "10.000000");
    ASSERT_TRUE(run.host.getParameterText("moved", "script_tag_start", text));
    EXPECT_EQ(text, "at12");
    EXPECT_EQ(run.scene("moved").tagStart, "at12");
}

TEST(FrameDriver, CurvesAreReadByName)
{
    DemoRun run("curves");
    ASSERT_TRUE(run.load());
    run.prepare();
    run.takeLog();
    run.frame(2.5f); // a quarter into the curve scene's 10 s window
    // fade is 0.5 a quarter into its window, both through the per-frame read and through an
    // explicit read at 0.25. The name "nothing" reads 0.
    EXPECT_EQ(run.takeLog(), (Log{"fade 0.500000", "fade at 0.25 0.500000", "unknown 0.000000",
                                  "unknown at 0.25 0.000000"}));
    EXPECT_EQ(sceneValues().curveValue.count("nothing"), 1u) << "an unknown name is added";

    run.frame(5.0f);
    // Halfway through the window fade reaches its peak of 1, and after the window it falls to 0.
    EXPECT_EQ(run.takeLog().at(0), "fade 1.000000");
    run.frame(12.0f); // outside the window
    EXPECT_EQ(run.takeLog().at(0), "fade 0.000000");
}

TEST(FrameDriver, ParametersAndSceneValues)
{
    DemoRun run("parameters");
    ASSERT_TRUE(run.load());

    std::string text;
    ASSERT_TRUE(run.host.getParameterText("placed", "script_time_start", text));
    EXPECT_EQ(text, "3.000000");
    ASSERT_TRUE(run.host.getParameterText("placed", "script_time_end", text));
    // An end of -1 is stored and printed as given.
    EXPECT_EQ(text, "-1.000000");
    ASSERT_TRUE(run.host.getParameterText("placed", "script_pos_x", text));
    EXPECT_EQ(text, "2") << "a parameter line overrides the default";

    run.prepare();
    run.frame(4.0f);
    // Compilation runs initGlobals with the source's value; the description's
    // value reaches the script at the next entry call, init.
    EXPECT_EQ(run.takeLog(),
              (Log{"initGlobals speed 1.000000", "init speed 2.500000", "render speed 2.500000",
                   "pos 2.000000 0.000000 0.000000", "dir 1.000000 0.000000 0.500000", "start 3.000000",
                   "end -1.000000", "progress 0.000000"}));
}

} // namespace
