#include "demo_run.h"

#include "script/log_sink.h"
#include "scriptlib/scene_values.h"
#include "timeline/frame_driver.h"
#include "timeline/frame_services.h"

namespace {

std::vector<std::string> messages;

void record(const char* text)
{
    messages.emplace_back(text);
}

} // namespace

DemoRun::DemoRun(const std::string& fixture, bool recordBrackets) : timeline(host)
{
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(QX_SOURCE_DIR) / "tests" / "data" / fixture);
    currentDatabase = &database;
    messages.clear();
    logSink = record;
    frameServices = FrameServices{};
    if (recordBrackets) {
        frameServices.syncDeviceStates = [] { record("sync"); };
        frameServices.pushAllDeviceStates = [] { record("push"); };
        frameServices.popAllDeviceStates = [] { record("pop"); };
    }
    resetFrameDriver();
    curveValue.clear();
    timeTagTable.clear();
}

DemoRun::~DemoRun()
{
    logSink = nullptr;
    frameServices = FrameServices{};
    currentDatabase = nullptr;
    std::filesystem::current_path(previousFolder_);
}

bool DemoRun::load(const std::string& description)
{
    return timeline.loadDescription(description);
}

void DemoRun::prepare()
{
    ::prepare(timeline);
}

void DemoRun::frame(float seconds)
{
    host.currentTime = seconds;
    renderFrame(timeline);
}

std::vector<std::string> DemoRun::takeLog()
{
    std::vector<std::string> out;
    out.swap(messages);
    return out;
}
