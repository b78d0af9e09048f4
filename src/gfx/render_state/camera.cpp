#include "gfx/render_state/camera.h"

#include "script/script_device.h"

Camera::Camera()
{
    D3DXMatrixIdentity(&view);
    D3DXMatrixIdentity(&projection);
}

Camera& currentCamera()
{
    return DemoSession::activeState<Camera>();
}

namespace {

void rebuildView()
{
    Camera& camera = currentCamera();
    D3DXMatrixLookAtLH(&camera.view, &camera.eye, &camera.target, &camera.up);
    if (device)
        device->SetTransform(D3DTS_VIEW, &camera.view);
}

}  // namespace

D3DXVECTOR3 getCameraPos()
{
    return currentCamera().eye;
}

D3DXVECTOR3 getCameraTarget()
{
    return currentCamera().target;
}

D3DXVECTOR3 getCameraUp()
{
    return currentCamera().up;
}

D3DXMATRIX getCameraViewMatrix()
{
    return currentCamera().view;
}

D3DXMATRIX getCameraProjMatrix()
{
    return currentCamera().projection;
}

void setCameraPos(const D3DXVECTOR3& eye)
{
    currentCamera().eye = eye;
    rebuildView();
}

void setCameraTarget(const D3DXVECTOR3& target)
{
    currentCamera().target = target;
    rebuildView();
}

void setCameraUp(const D3DXVECTOR3& up)
{
    currentCamera().up = up;
    rebuildView();
}
