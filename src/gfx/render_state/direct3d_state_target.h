/*
 * Adapts the state stacks to an IDirect3DDevice9: a negative stage selects render-state calls, any
 * other stage a texture-stage call on that stage, and light switches go to LightEnable. It keeps
 * the raw device pointer without owning or checking it, so it is only built once the device is
 * known to be non-null.
 */
#pragma once
// Sends the state stacks' states to a Direct3D 9 device.

#include "gfx/render_state/device_state_target.h"
#include "platform/d3d9/d3d9.h"

class Direct3DStateTarget : public DeviceStateTarget {
public:
    explicit Direct3DStateTarget(IDirect3DDevice9* device) : device_(device) {}

    void setState(int stage, uint32_t state, uint32_t value) override
    {
        if (stage < 0)
            device_->SetRenderState(D3DRENDERSTATETYPE(state), value);
        else
            device_->SetTextureStageState(DWORD(stage), D3DTEXTURESTAGESTATETYPE(state), value);
    }

    uint32_t getState(int stage, uint32_t state) override
    {
        // Preset to 0 because the HRESULT is discarded, so if the Get call writes nothing, 0 is
        // returned.
        DWORD value = 0;
        if (stage < 0)
            device_->GetRenderState(D3DRENDERSTATETYPE(state), &value);
        else
            device_->GetTextureStageState(DWORD(stage), D3DTEXTURESTAGESTATETYPE(state), &value);
        return value;
    }

    void lightEnable(uint32_t index, bool enable) override { device_->LightEnable(index, enable ? TRUE : FALSE); }

private:
    IDirect3DDevice9* device_;
};
