// Saves a scriplet of a few hundred lines again and again while a demo plays
// and measures, each time, the wall time from the save to the end of the
// first frame that runs the new module: the watcher's quiet time, the read,
// the compile and init, and one frame. The compile alone, measured on the
// same source in the same run, is printed beside it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "database/database_filesystem.h"
#include "demo_reloader.h"
#include "file_watcher.h"
#include "support/test_session.h"
#include "timeline/demo_timeline.h"
#include "timeline/frame_driver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;
constexpr std::uint32_t kQuietMs = 40;

// About 300 lines: helper functions and a render that uses them.
std::string scriplet(int version)
{
    std::string text = "extern float speed = 1;\nint frames = 0;\n";
    for (int f = 0; f < 48; ++f) {
        text += "float wave" + std::to_string(f) + "(float t)\n{\n";
        text += "    float x = t * " + std::to_string(f + 1) + ".0;\n";
        text += "    vector3 v(x, x * 2, x * 3);\n";
        text += "    return sin(x) * v.length() + " + std::to_string(version) + ";\n}\n";
    }
    text += "void render(float t)\n{\n    frames++;\n    float sum = 0;\n";
    for (int f = 0; f < 48; ++f)
        text += "    sum += wave" + std::to_string(f) + "(t);\n";
    text += "}\n";
    return text;
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    const fs::path folder = fs::temp_directory_path() / ("qx_reload_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    std::ofstream("main.demo") << "2\n1\n1\nscene waves.as 0 -1 0 0 0\n";
    std::ofstream("waves.as") << scriplet(0);

    QXDatabaseFilesystem database;
    currentDatabase = &database;
    TestSession session;
    DemoTimeline& timeline = demoTimeline(session);
    if (!timeline.loadDescription("main.demo") || !timeline.sceneAt(timeline.findScene("scene")).compiled) {
        std::fprintf(stderr, "bench_reload_delay: the benchmark scriplet does not compile\n");
        return 1;
    }
    prepare(timeline);
    DemoReloader reloader(timeline, "main.demo");
    FileWatcher watcher(folder, kQuietMs);
    const Clock::time_point epoch = Clock::now();
    auto nowMs = [&] { return static_cast<std::uint32_t>(milliseconds(Clock::now() - epoch)); };

    std::vector<double> delays;
    std::vector<double> compiles;
    float t = 0.0f;
    for (int run = 1; run <= kRuns; ++run) {
        const std::string source = scriplet(run);
        const Clock::time_point saved = Clock::now();
        std::ofstream("waves.as", std::ios::trunc) << source;
        std::vector<std::string> messages;
        for (bool reloaded = false; !reloaded;) {
            // The program's loop: one frame per pass, about 60 a second.
            for (const std::string& name : watcher.takeSettled(nowMs())) {
                reloader.fileChanged(name, messages);
                reloaded = true;
            }
            session.host.currentTime = t += 1.0f / 60.0f;
            renderFrame(timeline);
            if (!reloaded)
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        delays.push_back(milliseconds(Clock::now() - saved));

        std::string error;
        const Clock::time_point start = Clock::now();
        session.host.compileScriplet(source, "compile only", error);
        compiles.push_back(milliseconds(Clock::now() - start));
        session.host.removeScriplet("compile only");
    }
    std::printf("reload delay, save to new frame: median %.1f ms over %d saves (quiet time %u ms, frames every 16 ms)\n",
                median(delays), kRuns, kQuietMs);
    std::printf("compiling the same %zu-line scriplet alone: median %.1f ms (%.0f%% of the delay)\n",
                static_cast<std::size_t>(std::count(scriplet(0).begin(), scriplet(0).end(), '\n')), median(compiles),
                100.0 * median(compiles) / median(delays));
    currentDatabase = nullptr;
    fs::current_path(previous);
    fs::remove_all(folder);
    return 0;
}
