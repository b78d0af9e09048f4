// qxstudio end to end: a scriplet saved while the studio plays is taken on
// the next frames, without a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e_paths.h"
#include "process_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(StudioTest, ASavedScripletRunsWithoutARestart)
{
    const fs::path folder = fs::temp_directory_path() / ("qx_studio_e2e_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "main.demo") << "2\n1\n1\nscene live.as 0 -1 0 0 0\n";
    // The first version says when it runs by writing a file.
    std::ofstream(folder / "live.as") << "int frames = 0;\n"
                                         "void render(float t)\n"
                                         "{\n"
                                         "    frames++;\n"
                                         "    if (frames == 5) {\n"
                                         "        logPrint(\"v1 running\");\n"
                                         "        vectorN mark(1);\n"
                                         "        mark.writeToFile(\"running.txt\");\n"
                                         "    }\n"
                                         "}\n";

    // Once it runs, save the second version the way editors do: a temporary
    // file renamed over the old one. It ends the demo, which ends the studio.
    std::thread editor([&folder] {
        for (int i = 0; i < 6000 && !fs::exists(folder / "running.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ofstream(folder / ".live.as.tmp") << "void init() { logPrint(\"v2 init\"); }\n"
                                                  "void render(float t) { logPrint(\"v2 render\"); endDemo(); }\n";
        fs::rename(folder / ".live.as.tmp", folder / "live.as");
    });
    const ProcessResult run = runProcess(
        {programPath("qxstudio"), "--size", "64x64", "--no-overlay", "--end-quits", "main.demo"}, folder.string(),
        {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}, 120);
    editor.join();
    fs::remove_all(folder);

    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    const std::size_t v1 = run.output.find("v1 running");
    const std::size_t reloaded = run.output.find("scene: reloaded live.as");
    const std::size_t v2 = run.output.find("v2 render");
    ASSERT_NE(v1, std::string::npos) << run.output;
    ASSERT_NE(reloaded, std::string::npos) << run.output;
    ASSERT_NE(v2, std::string::npos) << run.output;
    EXPECT_LT(v1, reloaded);
    EXPECT_LT(reloaded, v2);
    EXPECT_NE(run.output.find("v2 init"), std::string::npos);
}

}  // namespace
