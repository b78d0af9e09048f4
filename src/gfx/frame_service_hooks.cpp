#include "gfx/frame_service_hooks.h"

#include "gfx/camera.h"
#include "gfx/state_stacks.h"
#include "timeline/camera_path_eval.h"
#include "timeline/frame_services.h"

namespace {

void storeCamera(const CameraFrame& frame)
{
    camera.eye = frame.eye;
    camera.target = frame.target;
    camera.up = frame.up;
    camera.view = frame.view;
    camera.projection = frame.projection;
}

}  // namespace

void installDeviceStateServices()
{
    frameServices.syncDeviceStates = syncDeviceStates;
    frameServices.pushAllDeviceStates = pushAllDeviceStates;
    frameServices.popAllDeviceStates = popAllDeviceStates;
    frameServices.setCamera = storeCamera;
}
