#include "app/demo_runtime.h"

#include "app/frame_services_setup.h"
#include "app/loading_screen.h"
#include "app/runtime_values.h"
#include "app/startup.h"
#include "app/startup_plan.h"
#include "script/script_engine_host.h"
#include "timeline/demo_timeline.h"
#include "timeline/frame_driver.h"

bool loadDemo(const StartupPlan& plan, IDirect3DDevice9* device, DemoRuntime& runtime)
{
    runtime.host = new ScriptEngineHost;
    runtime.timeline = new DemoTimeline(*runtime.host);
    runtime.timeline->device = device;
    runtime.timeline->screenWidth = screenWidth;
    runtime.timeline->screenHeight = screenHeight;
    installFrameServices();

    initLoadingScreen();
    drawLoadingScreen(0.0f);

    std::string descriptionName;
    if (!enterDescriptionFolder(plan, descriptionName) || !runtime.timeline->loadDescription(descriptionName))
        return false;
    prepare(*runtime.timeline);
    return true;
}

void TimelineFrames::setCurrentTime(float seconds)
{
    runtime.host->currentTime = seconds;
}

void TimelineFrames::renderFrame()
{
    ::renderFrame(*runtime.timeline);
}
