#pragma once
// A demo's state stacks: render states, texture stages 0 to 3 and the
// light-enable bits, pushed, popped and synchronised together by the frame driver.

#include <cstdint>

#include "gfx/render_state/device_state_stack.h"
#include "gfx/render_state/light_enable_stack.h"
#include "script/demo_session.h"

struct DeviceStates : SessionState {
    static constexpr uint32_t RENDER_STATE_COUNT = 210;
    static constexpr uint32_t STAGE_STATE_COUNT = 33;
    static constexpr int STAGE_COUNT = 4;

    DeviceStates();

    // The stack of a texture stage, or null for stages outside 0 to 3.
    DeviceStateStack* stage(int index);

    // Reads every render state and texture-stage state into the stacks and
    // switches all lights off.
    void sync(DeviceStateTarget& target);
    void pushAll();
    void popAll(DeviceStateTarget& target);

    DeviceStateStack renderStates;
    DeviceStateStack stages[STAGE_COUNT];
    LightEnableStack lights;
};
