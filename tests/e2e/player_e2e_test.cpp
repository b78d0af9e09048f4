#include <gtest/gtest.h>

#include <unistd.h>

#include "e2e_paths.h"
#include "process_runner.h"

namespace {

constexpr int kTimeoutSeconds = 180;

int countOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Enter in the dialog's third frame; Escape 40 key-state polls later, well
// after the loading screen, while the demo runs.
const std::map<std::string, std::string> kPlayThrough = {
    {"SDL_VIDEODRIVER", "offscreen"}, {"QX_TEST_KEYS", "Return:3,Escape:40"}};

TEST(PlayerTest, TakesEnterInTheDialogPlaysAndEndsOnEscape)
{
    const ProcessResult run =
        runProcess({programPath("qxplayer")}, packedFixture("basic").string(), kPlayThrough, kTimeoutSeconds);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The scriplet logs every frame it renders.
    EXPECT_GE(countOf(run.output, "render "), 10) << run.output;
    EXPECT_EQ(countOf(run.output, "Exiting Demo"), 0) << run.output;
}

TEST(PlayerTest, PlaysUnderXvfbWithARealWindow)
{
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    std::map<std::string, std::string> env = kPlayThrough;
    env["SDL_VIDEODRIVER"] = "x11";
    const ProcessResult run = runProcess({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", programPath("qxplayer")},
                                         packedFixture("basic").string(), env, kTimeoutSeconds);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_GE(countOf(run.output, "render "), 10) << run.output;
}

TEST(PlayerTest, LooseFilesFromAFolderOnTheCommandLine)
{
    // The splash comes from the current folder; then the folder part is
    // entered and the description loaded from there.
    const ProcessResult run = runProcess({programPath("qxplayer"), "..\\basic\\main.demo"},
                                         looseFixtures().string(), kPlayThrough, kTimeoutSeconds);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_GE(countOf(run.output, "render "), 10) << run.output;
}

TEST(PlayerTest, EscapeDuringTheLoadingScreenEndsWithStatusOne)
{
    std::map<std::string, std::string> env = kPlayThrough;
    env["QX_TEST_KEYS"] = "Return:3,Escape:1";
    const ProcessResult run =
        runProcess({programPath("qxplayer")}, packedFixture("basic").string(), env, kTimeoutSeconds);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_EQ(countOf(run.output, "render "), 0) << run.output;
}

TEST(PlayerTest, EscapeInTheDialogExitsWithStatusZero)
{
    std::map<std::string, std::string> env = kPlayThrough;
    env["QX_TEST_KEYS"] = "Escape:3";
    const ProcessResult run =
        runProcess({programPath("qxplayer")}, packedFixture("basic").string(), env, kTimeoutSeconds);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(countOf(run.output, "render "), 0) << run.output;
}

TEST(PlayerTest, StartUpFailuresEndWithStatusOneAndTheirTexts)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    const auto empty = scratchFolder("failures");
    const Case cases[] = {
        {{}, "Exiting Demo (Failure): Error reading demo.dat"},
        {{"other.dat"}, "Exiting Demo (Failure): Error reading demo.dat"},
        {{"nowhere\\main.demo"}, "Exiting Demo (Failure): Error loading demo.dat (splash)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {programPath("qxplayer")};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = runProcess(argv, empty.string(), kPlayThrough, kTimeoutSeconds);
        ASSERT_FALSE(run.timedOut) << run.output;
        EXPECT_EQ(run.exitStatus, 1) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(empty);
}

TEST(PlayerTest, MissingDescriptionTakesTheOrderlyFailurePath)
{
    // Splash present, description missing: the window exists by then, so the
    // player says "Error loading demo" in a plain error box and returns 1.
    const ProcessResult run = runProcess({programPath("qxplayer"), "..\\basic\\absent.demo"},
                                         looseFixtures().string(), kPlayThrough, kTimeoutSeconds);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find("Error: Error loading demo"), std::string::npos) << run.output;
}

} // namespace
