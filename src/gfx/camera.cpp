#include "gfx/camera.h"

#include "script/script_device.h"

Camera camera;

Camera::Camera()
{
    D3DXMatrixIdentity(&view);
    D3DXMatrixIdentity(&projection);
}

namespace {

void rebuildView()
{
    D3DXMatrixLookAtLH(&camera.view, &camera.eye, &camera.target, &camera.up);
    if (device)
        device->SetTransform(D3DTS_VIEW, &camera.view);
}

}  // namespace

D3DXVECTOR3 getCameraPos()
{
    return camera.eye;
}

D3DXVECTOR3 getCameraTarget()
{
    return camera.target;
}

D3DXVECTOR3 getCameraUp()
{
    return camera.up;
}

D3DXMATRIX getCameraViewMatrix()
{
    return camera.view;
}

D3DXMATRIX getCameraProjMatrix()
{
    return camera.projection;
}

void setCameraPos(const D3DXVECTOR3& eye)
{
    camera.eye = eye;
    rebuildView();
}

void setCameraTarget(const D3DXVECTOR3& target)
{
    camera.target = target;
    rebuildView();
}

void setCameraUp(const D3DXVECTOR3& up)
{
    camera.up = up;
    rebuildView();
}
