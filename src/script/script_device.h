#pragma once

#include "platform/d3d9/d3d9.h"

// The process-wide Direct3D device that every graphics script function
// draws through; start-up fills it.
extern IDirect3DDevice9* device;

// Exported entry point that hands a device to the script layer; it only
// stores the pointer into `device`.
extern "C" void gQXScript_setDevice(IDirect3DDevice9* newDevice);
