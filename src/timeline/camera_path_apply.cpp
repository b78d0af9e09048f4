/*
 * Evaluates a camera path at one time, hands the resulting camera to frameServices, and loads the
 * camera's matrices into a Direct3D 9 device.
 */
#include "timeline/camera_path_apply.h"

#include "platform/d3d9/d3d9.h"
#include "timeline/camera_path_eval.h"
#include "timeline/frame_services.h"

void applyCameraPath(IDirect3DDevice9* device, const CameraPath& path, float x, int screenWidth,
                     int screenHeight)
{
    const CameraFrame camera = evaluateCameraPath(path, x, screenWidth, screenHeight);
    // The setCamera hook is optional; when it is null the camera is not stored anywhere.
    if (frameServices.setCamera != nullptr)
        frameServices.setCamera(camera);
    if (device == nullptr)
        return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The world transform is reset to identity, so a world matrix set earlier does not carry over
    // into this camera's frame.
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &camera.view);
    device->SetTransform(D3DTS_PROJECTION, &camera.projection);
}
