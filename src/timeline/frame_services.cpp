#include "timeline/frame_services.h"

#include "gfx/camera.h"
#include "gfx/state_stacks.h"
#include "timeline/camera_path_eval.h"

namespace {

void storeCamera(const CameraFrame& frame)
{
    camera.eye = frame.eye;
    camera.target = frame.target;
    camera.up = frame.up;
    camera.view = frame.view;
    camera.projection = frame.projection;
}

} // namespace

FrameServices renderStateFrameServices()
{
    FrameServices services;
    services.syncDeviceStates = syncDeviceStates;
    services.pushAllDeviceStates = pushAllDeviceStates;
    services.popAllDeviceStates = popAllDeviceStates;
    services.setCamera = storeCamera;
    return services;
}

FrameServices frameServices = renderStateFrameServices();

void syncDeviceStatesIfInstalled()
{
    if (frameServices.syncDeviceStates != nullptr)
        frameServices.syncDeviceStates();
}

void pushAllDeviceStatesIfInstalled()
{
    if (frameServices.pushAllDeviceStates != nullptr)
        frameServices.pushAllDeviceStates();
}

void popAllDeviceStatesIfInstalled()
{
    if (frameServices.popAllDeviceStates != nullptr)
        frameServices.popAllDeviceStates();
}
