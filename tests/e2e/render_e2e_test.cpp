#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "e2e_paths.h"
#include "process_runner.h"

namespace {

constexpr int kTimeoutSeconds = 180;

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ProcessResult render(const std::vector<std::string>& options, const std::map<std::string, std::string>& env = {},
                     const char* fixture = "basic")
{
    std::vector<std::string> argv = {programPath("qxrender"), (packedFixture(fixture) / "demo.dat").string()};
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
    // No music played, so no soundtrack is kept.
    EXPECT_FALSE(std::filesystem::exists(folder / "first" / "soundtrack.wav"));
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

// The full path of a program on PATH, or empty.
std::string onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path == nullptr ? "" : path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return folder + "/" + program;
    }
    return {};
}

// The interleaved 16-bit samples of a PCM WAV file; empty when it has no
// data chunk.
std::vector<std::int16_t> wavSamples(const std::filesystem::path& path)
{
    const std::string bytes = fileBytes(path);
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            const std::size_t count = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
            std::vector<std::int16_t> samples(count);
            std::memcpy(samples.data(), bytes.data() + at + 8, count * 2);
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// Stream type and duration in seconds of every stream ffprobe finds.
std::map<std::string, double> streamDurations(const std::filesystem::path& video)
{
    const ProcessResult probe = runProcess({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,duration",
                                            "-of", "csv=p=0", video.string()},
                                           "", {}, kTimeoutSeconds);
    EXPECT_EQ(probe.exitStatus, 0) << probe.output;
    std::map<std::string, double> durations;
    std::stringstream lines(probe.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t comma = line.find(',');
        if (comma != std::string::npos)
            durations[line.substr(0, comma)] = std::atof(line.c_str() + comma + 1);
    }
    return durations;
}

// The fixture starts a tone at 0.5 s; frames are at 10 per second, so the
// kept soundtrack is silent for exactly 22050 stereo frames, then sounds,
// and ends with the last frame.
TEST(RenderTest, MusicIsMixedInStepWithTheFrames)
{
    const auto folder = scratchFolder("render_music_frames");
    const ProcessResult result =
        render({"--frames", "10", "--fps", "10", "--size", "64x48", "--out", (folder / "frames").string()}, {},
               "music");
    ASSERT_FALSE(result.timedOut) << result.output;
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find("soundtrack.wav"), std::string::npos) << result.output;
    const std::vector<std::int16_t> samples = wavSamples(folder / "frames" / "soundtrack.wav");
    ASSERT_EQ(samples.size(), 44100u * 2u) << "one second of stereo samples";
    const std::size_t musicStart = 22050 * 2;
    for (std::size_t i = 0; i < musicStart; ++i)
        ASSERT_EQ(samples[i], 0) << "sound before the music started, at sample " << i;
    int loudest = 0;
    for (std::size_t i = musicStart; i < musicStart + 441 * 2; ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    EXPECT_GT(loudest, 1000) << "the tone is missing in the 10 ms after it started";
    std::filesystem::remove_all(folder);
}

// A demo with music gets an audio stream as long as its video; one without
// gets none.
TEST(RenderTest, VideoCarriesTheDemosMusic)
{
    const std::string ffmpeg = onPath("ffmpeg");
    if (ffmpeg.empty() || onPath("ffprobe").empty())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make and inspect the video";
    const auto folder = scratchFolder("render_music_video");
    const double fps = 25.0;
    const ProcessResult withMusic =
        render({"--frames", "40", "--fps", "25", "--size", "64x48", "--out", (folder / "music.mp4").string()}, {},
               "music");
    ASSERT_EQ(withMusic.exitStatus, 0) << withMusic.output;
    auto durations = streamDurations(folder / "music.mp4");
    ASSERT_EQ(durations.count("video"), 1u) << withMusic.output;
    ASSERT_EQ(durations.count("audio"), 1u) << withMusic.output;
    EXPECT_NEAR(durations["video"], 40 / fps, 0.5 / fps);
    EXPECT_NEAR(durations["audio"], durations["video"], 2.0 / fps);
    EXPECT_FALSE(std::filesystem::exists(folder / "music.muxing.mp4"));

    const ProcessResult silent =
        render({"--frames", "4", "--size", "64x48", "--out", (folder / "silent.mp4").string()});
    ASSERT_EQ(silent.exitStatus, 0) << silent.output;
    durations = streamDurations(folder / "silent.mp4");
    EXPECT_EQ(durations.count("video"), 1u) << silent.output;
    EXPECT_EQ(durations.count("audio"), 0u) << silent.output;

    // An ffmpeg that encodes but cannot mux: the failure is named and the
    // video stays, without sound.
    const auto tools = folder / "tools";
    std::filesystem::create_directories(tools);
    std::ofstream(tools / "ffmpeg") << "#!/bin/sh\ncase \"$*\" in *-map*) exit 1;; esac\nexec '" << ffmpeg
                                    << "' \"$@\"\n";
    std::filesystem::permissions(tools / "ffmpeg", std::filesystem::perms::owner_all);
    const std::string path = tools.string() + ":" + std::getenv("PATH");
    const ProcessResult unmuxed = render(
        {"--frames", "8", "--fps", "10", "--size", "64x48", "--out", (folder / "unmuxed.mp4").string()},
        {{"PATH", path}}, "music");
    EXPECT_NE(unmuxed.exitStatus, 0) << unmuxed.output;
    EXPECT_NE(unmuxed.output.find("could not add the music"), std::string::npos) << unmuxed.output;
    durations = streamDurations(folder / "unmuxed.mp4");
    EXPECT_EQ(durations.count("video"), 1u) << unmuxed.output;
    EXPECT_EQ(durations.count("audio"), 0u) << unmuxed.output;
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
