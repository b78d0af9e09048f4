#pragma once

#include "platform/d3d9/d3d9.h"

struct SetupSettings;

// Hands the Direct3D 9 layer's own messages (shader compile errors and the
// like) to the log, like every other non-fatal message.
void routeGraphicsMessagesToLog();

// Routes those messages, then Direct3DCreate9 and CreateDevice (hardware, then software vertex
// processing) with the settings' presentation parameters; fatal on failure.
// Also makes the device the process-wide one.
IDirect3DDevice9* createDeviceOrDie(IDirect3D9*& direct3D, const SetupSettings& settings, HWND window);
