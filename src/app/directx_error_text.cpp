#include "app/directx_error_text.h"

const char* directXErrorDescription(HRESULT result)
{
    switch (result) {
    case D3D_OK:
        return "No error occurred.";
    case D3DERR_INVALIDCALL:
        return "Invalid call";
    case D3DERR_NOTAVAILABLE:
        return "This device does not support the queried technique.";
    case D3DERR_OUTOFVIDEOMEMORY:
        return "Out of video memory";
    case D3DERR_DEVICELOST:
        return "Device lost";
    case D3DERR_DEVICENOTRESET:
        return "Device not reset";
    case D3DERR_INVALIDDEVICE:
        return "Invalid device";
    case D3DERR_NOTFOUND:
        return "Not found";
    case D3DERR_DRIVERINTERNALERROR:
        return "Driver internal error";
    case E_OUTOFMEMORY:
        return "Ran out of memory";
    case E_NOTIMPL:
        return "Not implemented";
    case E_FAIL:
        return "Undetermined error";
    default:
        return "Unknown error.";
    }
}
