#include "app/frame_services_setup.h"

#include "app/loading_screen.h"
#include "gfx/render_state/camera.h"
#include "gfx/render_state/state_stacks.h"
#include "timeline/camera_path_eval.h"
#include "timeline/frame_services.h"

namespace {

void storeCamera(const CameraFrame& frame)
{
    Camera& camera = currentCamera();
    camera.eye = frame.eye;
    camera.target = frame.target;
    camera.up = frame.up;
    camera.view = frame.view;
    camera.projection = frame.projection;
}

}  // namespace

FrameServices renderStateFrameServices()
{
    FrameServices services;
    services.syncDeviceStates = syncDeviceStates;
    services.pushAllDeviceStates = pushAllDeviceStates;
    services.popAllDeviceStates = popAllDeviceStates;
    services.setCamera = storeCamera;
    return services;
}

void installFrameServices()
{
    frameServices = renderStateFrameServices();
    frameServices.drawLoadingScreen = drawLoadingScreen;
}
