/*
 * Script draw switches take two paths. Tracked sets are journaled on the state stacks, so a pop
 * undoes them. Direct writes go to the process-wide device, and no stack records them. Either path
 * does nothing while there is no device.
 */
#include "gfx/render_state/draw_ops.h"

#include <bit>

#include "gfx/render_state/device_functions.h"
#include "gfx/render_state/state_stacks.h"
#include "script/script_device.h"

namespace {

// Untracked: the stacks' current values never see these writes.
void direct(D3DRENDERSTATETYPE state, DWORD value)
{
    if (device)
        device->SetRenderState(state, value);
}

}  // namespace

void drawOp_enableZ(int enable)
{
    setTrackedRenderState(D3DRS_ZENABLE, enable != 0);
}

void drawOp_enableZwrite(int enable)
{
    setTrackedRenderState(D3DRS_ZWRITEENABLE, enable != 0);
}

void drawOp_CCWCull()
{
    setTrackedRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void drawOp_CWCull()
{
    setTrackedRenderState(D3DRS_CULLMODE, D3DCULL_CW);
}

void drawOp_noCull()
{
    setTrackedRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void drawOp_setWireframe(int enable)
{
    direct(D3DRS_FILLMODE, enable ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    // The device reads this state as a float's bit pattern, so bit_cast passes -0.6 or 0.0 through
    // untouched instead of converting it to an integer.
    direct(D3DRS_SLOPESCALEDEPTHBIAS, std::bit_cast<DWORD>(enable ? -0.6f : 0.0f));
}

void enableFog(const D3DXCOLOR& colour, const float& start, const float& end)
{
    direct(D3DRS_FOGENABLE, TRUE);
    direct(D3DRS_FOGCOLOR, argbColor(colour));
    direct(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    // Fog start and end use the same float-bits convention.
    direct(D3DRS_FOGSTART, std::bit_cast<DWORD>(start));
    direct(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
}

void disableFog()
{
    direct(D3DRS_FOGENABLE, FALSE);
}

void enableTextureMatrix(int stage, int enable)
{
    setTrackedStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, enable ? D3DTTFF_COUNT3 : D3DTTFF_DISABLE);
}

void setSpecularEnabled(int enable)
{
    setTrackedRenderState(D3DRS_SPECULARENABLE, enable != 0);
}
