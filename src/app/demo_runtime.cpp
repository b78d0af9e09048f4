#include "app/demo_runtime.h"

#include "app/frame_services_setup.h"
#include "app/loading_screen.h"
#include "script/runtime_values.h"
#include "app/startup.h"
#include "app/startup_plan.h"
#include "app/script_families.h"
#include "script/demo_session.h"
#include "timeline/demo_timeline.h"
#include "timeline/frame_driver.h"

bool loadDemo(const StartupPlan& plan, IDirect3DDevice9* device, DemoRuntime& runtime)
{
    runtime.session = new DemoSession(playerScriptFamilies());
    runtime.timeline = &demoTimeline(*runtime.session);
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
    runtime.session->start();
    return true;
}

void TimelineFrames::setCurrentTime(float seconds)
{
    runtime.session->host.currentTime = seconds;
}

void TimelineFrames::renderFrame()
{
    ::renderFrame(*runtime.timeline);
}
