#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "e2e_paths.h"
#include "process_runner.h"

namespace {

constexpr int kTimeoutSeconds = 180;

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ProcessResult render(const std::vector<std::string>& options, const std::map<std::string, std::string>& env = {})
{
    std::vector<std::string> argv = {programPath("qxrender"), (packedFixture("basic") / "demo.dat").string()};
    argv.insert(argv.end(), options.begin(), options.end());
    return runProcess(argv, "", env, kTimeoutSeconds);
}

TEST(RenderTest, TwoRunsGiveIdenticalFrames)
{
    const auto folder = scratchFolder("render_twice");
    const std::vector<std::string> common = {"--frames", "6", "--fps", "2", "--size", "64x48"};
    for (const char* run : {"first", "second"}) {
        std::vector<std::string> options = common;
        options.insert(options.end(), {"--out", (folder / run).string()});
        const ProcessResult result = render(options);
        ASSERT_FALSE(result.timedOut) << result.output;
        ASSERT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_NE(result.output.find("frame 6/6"), std::string::npos) << result.output;
    }
    for (int frame = 0; frame < 6; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", frame);
        const std::string first = fileBytes(folder / "first" / name);
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == fileBytes(folder / "second" / name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "first" / "frame_00006.png"));
    // The demo moves: frames at 0 s and 1 s differ.
    EXPECT_TRUE(fileBytes(folder / "first" / "frame_00000.png") != fileBytes(folder / "first" / "frame_00002.png"));
    std::filesystem::remove_all(folder);
}

TEST(RenderTest, StartAndEndChooseTheFrames)
{
    const auto folder = scratchFolder("render_window");
    const ProcessResult late = render({"--start", "1", "--end", "2", "--fps", "2", "--size", "64x48", "--out",
                                       (folder / "late_%03d.png").string()});
    ASSERT_EQ(late.exitStatus, 0) << late.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "late_001.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "late_002.png"));
    const ProcessResult whole =
        render({"--frames", "4", "--fps", "2", "--size", "64x48", "--out", (folder / "whole").string()});
    ASSERT_EQ(whole.exitStatus, 0) << whole.output;
    // Frame 3 of a run from 0 s shows 1.5 s, as does frame 1 of a run from
    // 1 s; both follow a frame at 1 s, which set the clear colour they use.
    EXPECT_TRUE(fileBytes(folder / "late_001.png") == fileBytes(folder / "whole" / "frame_00003.png"));
    std::filesystem::remove_all(folder);
}

TEST(RenderTest, VideoThroughFfmpeg)
{
    if (access("/usr/bin/ffmpeg", X_OK) != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    const auto folder = scratchFolder("render_video");
    const auto video = folder / "clip.mp4";
    const ProcessResult result = render({"--frames", "4", "--size", "64x48", "--out", video.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_GT(std::filesystem::file_size(video), 0u);
    std::filesystem::remove_all(folder);
}

TEST(RenderTest, ClearErrorsForBadRequests)
{
    const auto folder = scratchFolder("render_errors");
    struct Case {
        std::vector<std::string> argv;
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const Case cases[] = {
        {{programPath("qxrender"), (folder / "missing.dat").string()}, {}, "no demo at"},
        {{programPath("qxrender"), (packedFixture("basic") / "demo.dat").string(), "--out",
          (folder / "x.mp4").string()},
         {{"PATH", "/nonexistent"}},
         "ffmpeg program is not on PATH"},
        {{programPath("qxrender"), (packedFixture("basic") / "demo.dat").string(), "--size", "64by48"},
         {},
         "--size wants WIDTHxHEIGHT"},
        {{programPath("qxrender")}, {}, "demo is required"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = runProcess(c.argv, folder.string(), c.env, kTimeoutSeconds);
        ASSERT_FALSE(result.timedOut) << result.output;
        EXPECT_NE(result.exitStatus, 0) << result.output;
        EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
    }
    std::filesystem::remove_all(folder);
}

TEST(RenderTest, HelpDescribesTheOptions)
{
    const ProcessResult result = runProcess({programPath("qxrender"), "--help"}, "", {}, kTimeoutSeconds);
    EXPECT_EQ(result.exitStatus, 0);
    for (const char* option : {"--frames", "--start", "--end", "--fps", "--size", "--out", "--audio"})
        EXPECT_NE(result.output.find(option), std::string::npos) << option;
}

} // namespace
