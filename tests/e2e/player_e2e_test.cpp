#include <gtest/gtest.h>

#include <unistd.h>

#include "e2e_paths.h"
#include "process_runner.h"

namespace {

constexpr int kTimeoutSeconds = 180;

// Enter in the dialog's third frame; Escape 40 key-state polls later, well
// after the loading screen, while the demo runs.
constexpr const char* kPlayThrough = "Return:3,Escape:40";

int countOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Runs qxplayer with the arguments in a folder, with synthetic keys, on the
// offscreen video driver unless a wrapper (xvfb-run) provides a display.
ProcessResult play(const std::vector<std::string>& arguments, const std::string& folder, const char* keys,
                   const std::vector<std::string>& wrapper = {})
{
    std::vector<std::string> argv = wrapper;
    argv.push_back(programPath("qxplayer"));
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::string driver = wrapper.empty() ? "offscreen" : "x11";
    const ProcessResult run =
        runProcess(argv, folder, {{"SDL_VIDEODRIVER", driver}, {"QX_TEST_KEYS", keys}}, kTimeoutSeconds);
    EXPECT_FALSE(run.timedOut) << run.output;
    return run;
}

TEST(PlayerTest, TakesEnterInTheDialogPlaysAndEndsOnEscape)
{
    const ProcessResult run = play({}, packedFixture("basic").string(), kPlayThrough);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The scriplet logs every frame it renders.
    EXPECT_GE(countOf(run.output, "render "), 10) << run.output;
    EXPECT_EQ(countOf(run.output, "Exiting Demo"), 0) << run.output;
}

TEST(PlayerTest, PlaysUnderXvfbWithARealWindow)
{
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const ProcessResult run = play({}, packedFixture("basic").string(), kPlayThrough,
                                   {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_GE(countOf(run.output, "render "), 10) << run.output;
}

TEST(PlayerTest, LooseFilesFromAFolderOnTheCommandLine)
{
    // The splash comes from the current folder; then the folder part is
    // entered and the description loaded from there.
    const ProcessResult run = play({"..\\basic\\main.demo"}, looseFixtures().string(), kPlayThrough);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_GE(countOf(run.output, "render "), 10) << run.output;
}

TEST(PlayerTest, EscapeEndsTheDialogWithZeroAndTheLoadingScreenWithOne)
{
    const ProcessResult inDialog = play({}, packedFixture("basic").string(), "Escape:3");
    EXPECT_EQ(inDialog.exitStatus, 0) << inDialog.output;
    EXPECT_EQ(countOf(inDialog.output, "render "), 0) << inDialog.output;

    const ProcessResult whileLoading = play({}, packedFixture("basic").string(), "Return:3,Escape:1");
    EXPECT_EQ(whileLoading.exitStatus, 1) << whileLoading.output;
    EXPECT_EQ(countOf(whileLoading.output, "render "), 0) << whileLoading.output;
}

TEST(PlayerTest, StartUpFailuresEndWithStatusOneAndTheirTexts)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string folder;
        const char* expected;
    };
    const auto empty = scratchFolder("failures");
    const Case cases[] = {
        {{}, empty.string(), "Exiting Demo (Failure): Error reading demo.dat"},
        {{"other.dat"}, empty.string(), "Exiting Demo (Failure): Error reading demo.dat"},
        {{"nowhere\\main.demo"}, empty.string(), "Exiting Demo (Failure): Error loading demo.dat (splash)"},
        // The window exists by the time the description is missing: a plain
        // error box and the orderly failure path.
        {{"..\\basic\\absent.demo"}, looseFixtures().string(), "Error: Error loading demo"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = play(c.arguments, c.folder, kPlayThrough);
        EXPECT_EQ(run.exitStatus, 1) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(empty);
}

} // namespace
