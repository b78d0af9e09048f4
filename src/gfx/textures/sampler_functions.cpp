#include "gfx/textures/sampler_functions.h"

#include "script/script_device.h"

void setSamplerState(int sampler, int mode)
{
    if (!device)
        return;
    bool linear = mode == 1;
    device->SetSamplerState(DWORD(sampler), D3DSAMP_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
    device->SetSamplerState(DWORD(sampler), D3DSAMP_MINFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
    device->SetSamplerState(DWORD(sampler), D3DSAMP_MIPFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_NONE);
}

void setSamplerRepeatStyle(int, int style)
{
    if (!device)
        return;
    DWORD mode = style == 0 ? D3DTADDRESS_WRAP : DWORD(style);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
}
