// Loading a description into the timeline: ordering, the name index, parameter
// lines, compile failures, standard parameters and curve evaluation.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture_session.h"
#include "support/test_session.h"
#include "script/script_engine_host.h"
#include "scriptlib/scene_values.h"
#include "timeline/demo_timeline.h"

namespace {

using Log = std::vector<std::string>;

// Matches a whole message exactly, unlike the prefix and substring checks used below.
bool contains(const Log& log, const std::string& text)
{
    return std::find(log.begin(), log.end(), text) != log.end();
}

TEST(DemoTimeline, LoadsScenesSortedByStartAndIndexed)
{
    // Built first because it selects the fixture folder and database that loadDescription reads
    // main.demo from.
    FixtureSession session("ordering");
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    DemoTimeline timeline(host);
    ASSERT_TRUE(timeline.loadDescription("main.demo"));

    ASSERT_EQ(timeline.tracks.size(), 2u);
    std::vector<std::string> track0;
    for (const Scene& s : timeline.tracks[0])
        track0.push_back(s.name);
    // 10, 0, 10 in the file: sorted by start, equal starts in file order.
    EXPECT_EQ(track0, (std::vector<std::string>{"early", "late", "same"}));
    // Places are track and index after sorting, so they follow the sorted order and not the file
    // order.
    EXPECT_EQ(timeline.findScene("early"), (ScenePlace{0, 0}));
    EXPECT_EQ(timeline.findScene("late"), (ScenePlace{0, 1}));
    EXPECT_EQ(timeline.findScene("same"), (ScenePlace{0, 2}));
    // Index 3 means three scenes of track 1 sort before flat.
    EXPECT_EQ(timeline.findScene("flat"), (ScenePlace{1, 3}));
    EXPECT_EQ(timeline.findScene("nothing"), DemoTimeline::notFound);
    // An unknown place gives a placeholder scene instead of failing, and so does index 3 on track
    // 0, which holds only three scenes.
    EXPECT_EQ(timeline.sceneAt(DemoTimeline::notFound).name, "NoScene");
    EXPECT_EQ(timeline.sceneAt(DemoTimeline::notFound).scripletFile, "NoScriplet");
    EXPECT_EQ(timeline.sceneAt({0, 3}).name, "NoScene");
}

TEST(DemoTimeline, ParameterLinesAndCompileResults)
{
    FixtureSession session("ordering");
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    DemoTimeline timeline(host);
    ASSERT_TRUE(timeline.loadDescription("main.demo"));
    // Taken right after loading, so it holds the compile messages of every scene in the
    // description.
    const Log log = session.takeLog();

    const Scene& late = timeline.sceneAt(timeline.findScene("late"));
    EXPECT_TRUE(late.compiled);
    // late is locked and disabled yet compiled, so neither flag stops compilation.
    EXPECT_TRUE(late.locked);
    EXPECT_FALSE(late.enabled);
    EXPECT_EQ(late.tagStart, "intro");
    std::string text;
    // The tag line is kept both as the scene's tagStart and as a declared parameter with the same
    // text.
    ASSERT_TRUE(host.getParameterText("late", "script_tag_start", text));
    EXPECT_EQ(text, "intro");
    EXPECT_FALSE(host.getParameterText("late", "__locked", text)) << "markers are not parameters";

    // Scenes that do not compile are still added, and the reason is logged.
    const Scene& broken = timeline.sceneAt(timeline.findScene("broken"));
    EXPECT_FALSE(broken.compiled);
    // rfind at position 0 tests for a prefix: the message begins with the syntax error line and
    // may carry details after it.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& m) { return m.rfind("Syntax error in script\n", 0) == 0; }));
    const Scene& missing = timeline.sceneAt(timeline.findScene("missing"));
    EXPECT_FALSE(missing.compiled);
    // The failure message for the missing scriplet names the file it could not read.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& m) { return m.find("nofile.as") != std::string::npos; }));
    EXPECT_FALSE(timeline.sceneAt(timeline.findScene("norender")).compiled);
    EXPECT_TRUE(contains(log, "No render() function"));
    EXPECT_TRUE(timeline.sceneAt(timeline.findScene("flat")).compiled) << "curve scenes count as compiled";
}

TEST(DemoTimeline, StandardParametersAreDeclaredForEveryScriplet)
{
    FixtureSession session("ordering");
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    DemoTimeline timeline(host);
    ASSERT_TRUE(timeline.loadDescription("main.demo"));
    struct Case {
        const char* scene;
        const char* parameter;
        const char* text;
    };
    // Defaults are written as plain integers ("0", "1"), while times carry six decimals; an unset
    // end tag is empty text.
    const Case cases[] = {
        {"early", "script_pos_x", "0"},        {"early", "script_dir_x", "1"},
        {"early", "script_up_y", "1"},         {"early", "script_scal_z", "1"},
        {"early", "script_time_start", "0.000000"}, {"early", "script_time_end", "10.000000"},
        {"early", "script_tag_end", ""},
        // Declared even when the scriplet did not compile (kept pending).
        {"missing", "script_time_end", "5.000000"},
    };
    for (const Case& c : cases) {
        // Preset so that a call reporting success without writing the text shows up as a mismatch.
        std::string text = "untouched";
        ASSERT_TRUE(host.getParameterText(c.scene, c.parameter, text)) << c.scene << " " << c.parameter;
        EXPECT_EQ(text, c.text) << c.scene << " " << c.parameter;
    }
}

TEST(DemoTimeline, AddSceneGrowsTracksAndKeepsOrder)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    DemoTimeline timeline(host);
    Scene a;
    a.name = "a";
    a.start = 5.0f;
    // Adding to track 3 of an empty timeline creates tracks 0 to 2 as empty tracks.
    timeline.addScene(3, a);
    ASSERT_EQ(timeline.tracks.size(), 4u);
    EXPECT_TRUE(timeline.tracks[0].empty());
    Scene b = a;
    b.name = "b";
    timeline.addScene(3, b); // same start: after a
    Scene c = a;
    c.name = "c";
    c.start = 1.0f;
    // c starts earlier than a and b, so it is inserted before both and their indices shift up by
    // one.
    timeline.addScene(3, c);
    EXPECT_EQ(timeline.findScene("c"), (ScenePlace{3, 0}));
    EXPECT_EQ(timeline.findScene("a"), (ScenePlace{3, 1}));
    EXPECT_EQ(timeline.findScene("b"), (ScenePlace{3, 2}));
}

TEST(DemoTimeline, FailedLoads)
{
    FixtureSession session("ordering");
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    DemoTimeline timeline(host);
    // Fails both for a file absent from the fixture folder and for a file that exists but is not a
    // description.
    EXPECT_FALSE(timeline.loadDescription("absent.demo"));
    EXPECT_FALSE(timeline.loadDescription("ok.as")) << "not a description";
}

// flat's window is empty, and an empty window makes the curve fraction non-finite, so the value
// must be 0 before, at and after it.
TEST(DemoTimeline, CurveWithAnEmptyWindowIsZero)
{
    FixtureSession session("ordering");
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    DemoTimeline timeline(host);
    ASSERT_TRUE(timeline.loadDescription("main.demo"));
    for (float t : {0.0f, 2.0f, 3.0f}) {
        // evaluateCurves takes its time from the host, which is set directly here without
        // rendering a frame.
        host.currentTime = t;
        timeline.evaluateCurves();
        EXPECT_EQ(sceneValues().curveValue.at("flat"), 0.0f) << t;
        // The name stays registered with exactly one entry at each time, even though its value is
        // 0.
        EXPECT_EQ(sceneValues().curveByName.count("flat"), 1u);
    }
}

} // namespace
