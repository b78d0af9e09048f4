#pragma once
// The script `light`: a Direct3D light record followed by the index it was
// bound to (-1 before the first bind) and its enabled flag.

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/math/d3dx9math.h"

struct ScriptLight {
    D3DLIGHT9 light;
    int boundIndex;
    int enabled;
};
static_assert(sizeof(ScriptLight) == 112, "the script type is registered with 112 bytes");

void constructLight(ScriptLight* light);
// Binds the light to a device index (0 to 7; others do nothing), switches it
// on and turns lighting on.
void bindLight(int index, ScriptLight* light);
// Switches the bound light on or off; a light never bound only stores the flag.
void enableBoundLight(int enable, ScriptLight* light);

// Switches a device light on or off (indices 0 to 7) and turns lighting on.
void enableLight(int index, int enable);
void setGlobalAmbient(const D3DXCOLOR& colour);
