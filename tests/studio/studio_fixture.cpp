#include "studio_fixture.h"

#include <unistd.h>

#include <fstream>

#include "app/frame_services_setup.h"
#include "log/log_sink.h"
#include "timeline/frame_driver.h"
#include "timeline/frame_services.h"

namespace {

std::vector<std::string> messages;

void record(const char* text)
{
    messages.emplace_back(text);
}

}  // namespace

StudioFixture::StudioFixture(const std::string& fixture) : timeline(demoTimeline(demo))
{
    namespace fs = std::filesystem;
    static int made = 0;
    folder = fs::temp_directory_path() / ("qx_studio_" + std::to_string(::getpid()) + "_" + std::to_string(made++));
    fs::remove_all(folder);
    fs::copy(fs::path(QX_SOURCE_DIR) / "tests" / "data" / fixture, folder, fs::copy_options::recursive);
    previousFolder_ = fs::current_path();
    fs::current_path(folder);
    currentDatabase = &database;
    messages.clear();
    logSink = record;
    frameServices = renderStateFrameServices();
}

StudioFixture::~StudioFixture()
{
    logSink = nullptr;
    currentDatabase = nullptr;
    std::filesystem::current_path(previousFolder_);
    std::filesystem::remove_all(folder);
}

void StudioFixture::frame(float seconds)
{
    demo.host.currentTime = seconds;
    renderFrame(timeline);
}

void StudioFixture::write(const std::string& name, const std::string& text)
{
    std::ofstream(folder / name, std::ios::trunc) << text;
}

std::vector<std::string> StudioFixture::takeLog()
{
    std::vector<std::string> out;
    out.swap(messages);
    return out;
}
