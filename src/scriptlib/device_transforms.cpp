#include "scriptlib/device_transforms.h"

#include "script/script_device.h"

#if __has_include("platform/d3d9/d3d9.h")
#define QX_SCRIPT_DEVICE_CALLS 1
#else
#define QX_SCRIPT_DEVICE_CALLS 0
#endif

D3DXMATRIX getDeviceTransform(D3DTRANSFORMSTATETYPE state)
{
    D3DXMATRIX matrix;
    D3DXMatrixIdentity(&matrix);
#if QX_SCRIPT_DEVICE_CALLS
    if (device != nullptr)
        device->GetTransform(state, &matrix);
#endif
    return matrix;
}

void setDeviceTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX& matrix)
{
#if QX_SCRIPT_DEVICE_CALLS
    if (device != nullptr)
        device->SetTransform(state, &matrix);
#endif
}

float deviceViewportAspect()
{
#if QX_SCRIPT_DEVICE_CALLS
    D3DVIEWPORT9 viewport{};
    if (device != nullptr && SUCCEEDED(device->GetViewport(&viewport)) && viewport.Height != 0)
        return static_cast<float>(static_cast<unsigned>(viewport.Width)) /
               static_cast<float>(static_cast<unsigned>(viewport.Height));
#endif
    return 1.0f;
}
