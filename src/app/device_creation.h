#pragma once

#include "platform/d3d9/d3d9.h"

struct SetupSettings;

// Direct3DCreate9 and CreateDevice (hardware, then software vertex
// processing) with the settings' presentation parameters; fatal on failure.
// Also makes the device the process-wide one.
IDirect3DDevice9* createDeviceOrDie(IDirect3D9*& direct3D, const SetupSettings& settings, HWND window);
