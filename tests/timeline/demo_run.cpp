/*
 * Loads and plays a fixture demo for tests. Construction enters the fixture folder and builds the
 * timeline, and can swap the device-state services for ones that log "sync", "push" and "pop".
 * Each frame sets the script host's time before rendering.
 */
#include "demo_run.h"

#include "app/frame_services_setup.h"
#include "timeline/frame_driver.h"
#include "timeline/frame_services.h"

// Members are built in declaration order, so the session has entered the fixture folder before the
// script session and the timeline exist.
DemoRun::DemoRun(const std::string& fixture, bool recordBrackets)
    : session(fixture), host(demo.host), timeline(demoTimeline(demo))
{
    frameServices = renderStateFrameServices();
    if (recordBrackets) {
        frameServices.syncDeviceStates = [] { FixtureSession::record("sync"); };
        frameServices.pushAllDeviceStates = [] { FixtureSession::record("push"); };
        frameServices.popAllDeviceStates = [] { FixtureSession::record("pop"); };
    }
}

DemoRun::~DemoRun()
{
    // Resets the shared services, dropping the brackets and any service a test replaced, so none
    // carries into later tests.
    frameServices = renderStateFrameServices();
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
