#pragma once
// A recording device installed as the process-wide device, with fresh state
// stacks synchronised from it and an empty call log.

#include <optional>

#include "gfx/recording_device_fixture.h"
#include "gfx/render_state/state_stacks.h"
#include "script/demo_session.h"
#include "script/script_device.h"

class RenderStateFixture : public RecordingDeviceFixture {
protected:
    std::optional<DemoSession> session;

    void SetUp() override
    {
        RecordingDeviceFixture::SetUp();
        device = recorder;
        // A fresh session per test: its stacks start empty.
        session.emplace(std::span<const ScriptFamilyRegistration>{});
        createDeviceStates();
        syncDeviceStates();
        recorder->log().clear();
    }
    void TearDown() override
    {
        session.reset();
        device = nullptr;
        RecordingDeviceFixture::TearDown();
    }

    // The logged render-state and texture-stage-state sets, in order.
    std::vector<std::string> stateSets() const
    {
        std::vector<std::string> lines;
        for (const auto& call : recorder->log().calls()) {
            if (call.name == "SetRenderState" || call.name == "SetTextureStageState")
                lines.push_back(call.text());
        }
        return lines;
    }

    DWORD renderState(D3DRENDERSTATETYPE state) const
    {
        DWORD value = 0;
        recorder->GetRenderState(state, &value);
        return value;
    }
};
