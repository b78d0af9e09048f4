// Live reload: a changed scriplet switches its scenes to the new module on
// the next frame, a source that does not build keeps the old one and says
// why, and a changed description rebuilds the timeline at the same time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo_reloader.h"
#include "studio_fixture.h"
#include "timeline/frame_driver.h"

namespace {

using Log = std::vector<std::string>;

bool mentions(const std::vector<std::string>& lines, const std::string& fragment)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

// The call_order demo loaded, initialised and played to `seconds`, its log
// taken.
void playTo(StudioFixture& studio, float seconds)
{
    ASSERT_TRUE(studio.load());
    prepare(studio.timeline);
    studio.frame(seconds);
    studio.takeLog();
}

const char* const loudLogger = "extern string label = unnamed;\n"
                               "void init() { logPrint(label + \" init2\"); }\n"
                               "void begin() { logPrint(label + \" begin2\"); }\n"
                               "void render(float t) { logPrint(label + \" render2\"); }\n";

TEST(LiveReload, AChangedScripletRunsItsNewModuleFromTheNextFrame)
{
    StudioFixture studio("call_order");
    playTo(studio, 1.0f);

    DemoReloader reloader(studio.timeline, "main.demo");
    studio.write("logger.as", loudLogger);
    std::vector<std::string> messages;
    reloader.fileChanged("LOGGER.AS", messages);  // names as Windows compares them
    EXPECT_TRUE(mentions(messages, "a: reloaded logger.as")) << messages.front();
    EXPECT_TRUE(mentions(messages, "c: reloaded logger.as"));
    EXPECT_EQ(studio.takeLog(), (Log{"a init2", "b init2", "c init2"})) << "labels kept, init run again";

    studio.frame(1.1f);
    EXPECT_EQ(studio.takeLog(), (Log{"a begin2", "c begin2", "a render2", "c render2"}));
}

TEST(LiveReload, ASourceThatDoesNotBuildKeepsTheOldModuleAndSaysWhy)
{
    StudioFixture studio("call_order");
    playTo(studio, 1.0f);

    DemoReloader reloader(studio.timeline, "main.demo");
    studio.write("logger.as", "void render(float t) { this is not a script }\n");
    std::vector<std::string> messages;
    reloader.fileChanged("logger.as", messages);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(mentions(messages, "reload failed, the old module keeps running"));
    EXPECT_TRUE(mentions(messages, "Syntax error in script"));
    studio.takeLog();
    studio.frame(1.1f);
    EXPECT_EQ(studio.takeLog(), (Log{"a preRender", "c preRender", "a render", "c render", "a postRender",
                                     "c postRender"}));
}

TEST(LiveReload, AChangedDescriptionMovesTheWindowsAndKeepsTheTime)
{
    StudioFixture studio("call_order");
    playTo(studio, 6.0f);

    DemoReloader reloader(studio.timeline, "main.demo");
    // Scene a now starts at 7 s instead of 0.
    studio.write("main.demo", "2\n2\n2\na logger.as 7 10 1 0 0\nlabel a\nb logger.as 5 -1 1 0 0\nlabel b\n1\n"
                              "c logger.as 0 2 1 0 0\nlabel c\n");
    std::vector<std::string> messages;
    reloader.fileChanged("main.demo", messages);
    EXPECT_TRUE(mentions(messages, "timeline rebuilt"));
    const Scene& a = studio.timeline.sceneAt(studio.timeline.findScene("a"));
    EXPECT_EQ(a.start, 7.0f);
    EXPECT_EQ(studio.demo.host.currentTime, 6.0f);
    EXPECT_EQ(studio.takeLog(), (Log{"b init", "a init", "c init"})) << "a now follows b on its track";
    studio.frame(6.0f);
    EXPECT_EQ(studio.takeLog(), (Log{"b begin", "b preRender", "b render", "b postRender"})) << "a waits for 7 s";

    studio.write("main.demo", "not a description");
    messages.clear();
    reloader.fileChanged("main.demo", messages);
    EXPECT_TRUE(mentions(messages, "cannot be read; the timeline stays as it was"));
    EXPECT_EQ(studio.timeline.sceneAt(studio.timeline.findScene("a")).start, 7.0f);
}

TEST(LiveReload, FilesNoSceneUsesAreLeftToTheHandlers)
{
    StudioFixture studio("call_order");
    ASSERT_TRUE(studio.load());
    DemoReloader reloader(studio.timeline, "main.demo");
    std::vector<std::string> seen;
    reloader.addHandler([&seen](const std::string& name, std::vector<std::string>&) {
        seen.push_back(name);
        return true;
    });
    std::vector<std::string> messages;
    reloader.fileChanged("splash.png", messages);
    reloader.fileChanged("logger.as", messages);
    EXPECT_EQ(seen, std::vector<std::string>{"splash.png"});
}

}  // namespace
