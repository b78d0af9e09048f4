#include "app/frame_services_setup.h"

#include "app/loading_screen.h"
#include "gfx/camera.h"
#include "gfx/state_stacks.h"
#include "timeline/camera_path_eval.h"
#include "timeline/frame_services.h"

namespace {

void setCameraFromPath(const CameraFrame& frame)
{
    camera.eye = frame.eye;
    camera.target = frame.target;
    camera.up = frame.up;
    camera.view = frame.view;
    camera.projection = frame.projection;
}

} // namespace

void installFrameServices()
{
    frameServices.syncDeviceStates = syncDeviceStates;
    frameServices.pushAllDeviceStates = pushAllDeviceStates;
    frameServices.popAllDeviceStates = popAllDeviceStates;
    frameServices.drawLoadingScreen = drawLoadingScreen;
    frameServices.setCamera = setCameraFromPath;
}
