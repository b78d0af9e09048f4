#pragma once
// The active demo session's state stacks and the operations the frame driver
// and the render-state script functions use on them. All act on the
// process-wide device.

#include <cstdint>

#include "gfx/render_state/device_states.h"

// The active session's stacks; null until the render-state family first
// registers in that session.
DeviceStates* currentDeviceStates();

// Creates the active session's stacks when they do not exist yet.
void createDeviceStates();

// Reads the device into the stacks; nothing while they do not exist.
void syncDeviceStates();
// Push, then pop, on the render-state stack, stages 0 to 3 and the light bits.
void pushAllDeviceStates();
void popAllDeviceStates();

// Tracked sets: journaled on the render-state stack or on a stage's stack.
// Stages outside 0 to 3 do nothing.
void setTrackedRenderState(uint32_t state, uint32_t value);
void setTrackedStageState(int stage, uint32_t state, uint32_t value);
void pushTextureStageState(int stage);
void popTextureStageState(int stage);
void pushRenderState();
void popRenderState();
// Sets bit index of the light-enable bits (indices outside 0 to 7 do nothing).
void setLightEnableBit(int index, bool enable);
