/*
 * Exchanges transforms and viewport size with the global script device, falling back to identity
 * or 1 when there is no device.
 */
#include "scriptlib/device_transforms.h"

#include "script/script_device.h"

D3DXMATRIX getDeviceTransform(D3DTRANSFORMSTATETYPE state)
{
    D3DXMATRIX matrix;
    // Identity is set first, so the caller gets identity when there is no device.
    D3DXMatrixIdentity(&matrix);
    if (device != nullptr)
        device->GetTransform(state, &matrix);
    return matrix;
}

void setDeviceTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX& matrix)
{
    if (device != nullptr)
        device->SetTransform(state, &matrix);
}

float deviceViewportAspect()
{
    D3DVIEWPORT9 viewport{};
    if (device == nullptr || FAILED(device->GetViewport(&viewport)) || viewport.Height == 0)
        return 1.0f;
    // A 1920 by 1080 viewport gives about 1.778.
    return static_cast<float>(static_cast<unsigned>(viewport.Width)) /
           static_cast<float>(static_cast<unsigned>(viewport.Height));
}
