#include "gfx/render_state/device_functions.h"

#include "gfx/render_state/integer_part.h"
#include "script/script_device.h"

D3DCOLOR opaqueColor(const D3DXCOLOR& colour)
{
    return 0xFF000000u | channelByte(colour.r) << 16 | channelByte(colour.g) << 8 | channelByte(colour.b);
}

D3DCOLOR argbColor(const D3DXCOLOR& colour)
{
    return channelByte(colour.a) << 24 | channelByte(colour.r) << 16 | channelByte(colour.g) << 8 |
           channelByte(colour.b);
}

void getWorldMatrix(D3DXMATRIX& matrix)
{
    if (device)
        device->GetTransform(D3DTS_WORLD, &matrix);
}

void getViewMatrix(D3DXMATRIX& matrix)
{
    if (device)
        device->GetTransform(D3DTS_VIEW, &matrix);
}

void getProjectionMatrix(D3DXMATRIX& matrix)
{
    if (device)
        device->GetTransform(D3DTS_PROJECTION, &matrix);
}

void setWorldMatrix(const D3DXMATRIX& matrix)
{
    if (device)
        device->SetTransform(D3DTS_WORLD, &matrix);
}

void setTextureMatrix(int stage, const D3DXMATRIX& matrix)
{
    if (device && stage >= 0 && stage <= 7)
        device->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage), &matrix);
}

void clearZBuffer()
{
    if (device)
        device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
}

void clearColorBuffer(const D3DXCOLOR& colour)
{
    if (device)
        device->Clear(0, nullptr, D3DCLEAR_TARGET, opaqueColor(colour), 1.0f, 0);
}

void clearAllBuffers(const D3DXCOLOR& colour)
{
    if (device)
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, opaqueColor(colour), 1.0f, 0);
}

void DXbeginScene()
{
    if (device)
        device->BeginScene();
}

void DXendScene()
{
    if (device)
        device->EndScene();
}
