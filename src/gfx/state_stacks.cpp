#include "gfx/state_stacks.h"

#include "gfx/direct3d_state_target.h"
#include "script/script_device.h"

DeviceStates* deviceStates = nullptr;

void createDeviceStates()
{
    if (!deviceStates)
        deviceStates = new DeviceStates;
}

void syncDeviceStates()
{
    if (!deviceStates || !device)
        return;
    Direct3DStateTarget target(device);
    deviceStates->sync(target);
}

void pushAllDeviceStates()
{
    if (deviceStates)
        deviceStates->pushAll();
}

void popAllDeviceStates()
{
    if (!deviceStates || !device)
        return;
    Direct3DStateTarget target(device);
    deviceStates->popAll(target);
}

void setTrackedRenderState(uint32_t state, uint32_t value)
{
    if (!deviceStates || !device)
        return;
    Direct3DStateTarget target(device);
    deviceStates->renderStates.set(target, state, value);
}

void setTrackedStageState(int stage, uint32_t state, uint32_t value)
{
    DeviceStateStack* stack = deviceStates ? deviceStates->stage(stage) : nullptr;
    if (!stack || !device)
        return;
    Direct3DStateTarget target(device);
    stack->set(target, state, value);
}

void pushTextureStageState(int stage)
{
    if (DeviceStateStack* stack = deviceStates ? deviceStates->stage(stage) : nullptr)
        stack->push();
}

void popTextureStageState(int stage)
{
    DeviceStateStack* stack = deviceStates ? deviceStates->stage(stage) : nullptr;
    if (!stack || !device)
        return;
    Direct3DStateTarget target(device);
    stack->pop(target);
}

void pushRenderState()
{
    if (deviceStates)
        deviceStates->renderStates.push();
}

void popRenderState()
{
    if (!deviceStates || !device)
        return;
    Direct3DStateTarget target(device);
    deviceStates->renderStates.pop(target);
}

void setLightEnableBit(int index, bool enable)
{
    if (deviceStates && index >= 0)
        deviceStates->lights.setBit(uint32_t(index), enable);
}
