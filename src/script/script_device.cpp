/*
 * Defines the shared device pointer and the exported setter storing it.
 */
#include "script/script_device.h"

IDirect3DDevice9* device = nullptr;

extern "C" __attribute__((visibility("default"))) void gQXScript_setDevice(IDirect3DDevice9* newDevice)
{
    device = newDevice;
}
