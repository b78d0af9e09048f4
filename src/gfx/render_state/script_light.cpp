/*
 * Script lights: construction zeroes the record and makes it a point light, bind uploads it to a
 * device slot and switches it on, and the enable calls switch a slot. Each switch calls the device
 * directly and mirrors the flag into the light-enable bits. It then turns lighting on through a
 * tracked set, which a render-state pop can undo.
 */
#include "gfx/render_state/script_light.h"

#include <cstring>

#include "gfx/render_state/device_functions.h"
#include "gfx/render_state/state_stacks.h"
#include "script/script_device.h"

namespace {

bool validIndex(int index)
{
    return index >= 0 && index <= 7;
}

void switchLight(int index, bool enable)
{
    if (device)
        device->LightEnable(DWORD(index), enable ? TRUE : FALSE);
    // The bit is recorded even when there is no device.
    setLightEnableBit(index, enable);
    setTrackedRenderState(D3DRS_LIGHTING, TRUE);
}

}  // namespace

void constructLight(ScriptLight* light)
{
    std::memset(&light->light, 0, sizeof(light->light));
    light->light.Type = D3DLIGHT_POINT;
    light->boundIndex = -1;
    light->enabled = 0;
}

void bindLight(int index, ScriptLight* light)
{
    if (!validIndex(index))
        return;
    light->boundIndex = index;
    if (device)
        device->LightEnable(DWORD(index), TRUE);
    setLightEnableBit(index, true);
    // The light record is uploaded only here, so property edits made after binding reach the
    // device only on the next bind.
    if (device)
        device->SetLight(DWORD(index), &light->light);
    setTrackedRenderState(D3DRS_LIGHTING, TRUE);
}

void enableBoundLight(int enable, ScriptLight* light)
{
    light->enabled = enable;
    if (validIndex(light->boundIndex))
        switchLight(light->boundIndex, enable != 0);
}

void enableLight(int index, int enable)
{
    if (validIndex(index))
        switchLight(index, enable != 0);
}

void setGlobalAmbient(const D3DXCOLOR& colour)
{
    setTrackedRenderState(D3DRS_AMBIENT, argbColor(colour));
    setTrackedRenderState(D3DRS_LIGHTING, TRUE);
}
