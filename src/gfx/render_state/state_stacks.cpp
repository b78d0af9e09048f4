/*
 * Links the active demo session's DeviceStates to the process-wide device. Each entry looks the
 * stacks up afresh and returns silently when they, or the requested stage, are missing. Only calls
 * that send or read states wrap the device in a short-lived Direct3DStateTarget. Pushes only touch
 * the stacks, so they work without a device; sets, pops and sync need both.
 */
#include "gfx/render_state/state_stacks.h"

#include "gfx/render_state/direct3d_state_target.h"
#include "script/demo_session.h"
#include "script/script_device.h"

DeviceStates* currentDeviceStates()
{
    DemoSession* session = DemoSession::active();
    // findState only looks the stacks up; creating them is left to createDeviceStates.
    return session ? session->findState<DeviceStates>() : nullptr;
}

void createDeviceStates()
{
    if (DemoSession* session = DemoSession::active())
        session->state<DeviceStates>();
}

void syncDeviceStates()
{
    DeviceStates* deviceStates = currentDeviceStates();
    if (!deviceStates || !device)
        return;
    Direct3DStateTarget target(device);
    deviceStates->sync(target);
}

void pushAllDeviceStates()
{
    DeviceStates* deviceStates = currentDeviceStates();
    if (deviceStates)
        deviceStates->pushAll();
}

void popAllDeviceStates()
{
    DeviceStates* deviceStates = currentDeviceStates();
    if (!deviceStates || !device)
        return;
    Direct3DStateTarget target(device);
    deviceStates->popAll(target);
}

void setTrackedRenderState(uint32_t state, uint32_t value)
{
    DeviceStates* deviceStates = currentDeviceStates();
    // Without a device the set is dropped entirely rather than journaled, so the stack's current
    // value is untouched until the next sync.
    if (!deviceStates || !device)
        return;
    Direct3DStateTarget target(device);
    deviceStates->renderStates.set(target, state, value);
}

void setTrackedStageState(int stage, uint32_t state, uint32_t value)
{
    DeviceStates* deviceStates = currentDeviceStates();
    // stage() returns null outside 0 to 3, and that is the only range check here.
    DeviceStateStack* stack = deviceStates ? deviceStates->stage(stage) : nullptr;
    if (!stack || !device)
        return;
    Direct3DStateTarget target(device);
    stack->set(target, state, value);
}

void pushTextureStageState(int stage)
{
    DeviceStates* deviceStates = currentDeviceStates();
    // A mark is pushed even without a device, whereas popTextureStageState returns early in that
    // case and leaves the mark in place.
    if (DeviceStateStack* stack = deviceStates ? deviceStates->stage(stage) : nullptr)
        stack->push();
}

void popTextureStageState(int stage)
{
    DeviceStates* deviceStates = currentDeviceStates();
    DeviceStateStack* stack = deviceStates ? deviceStates->stage(stage) : nullptr;
    if (!stack || !device)
        return;
    Direct3DStateTarget target(device);
    stack->pop(target);
}

void pushRenderState()
{
    DeviceStates* deviceStates = currentDeviceStates();
    if (deviceStates)
        deviceStates->renderStates.push();
}

void popRenderState()
{
    DeviceStates* deviceStates = currentDeviceStates();
    if (!deviceStates || !device)
        return;
    Direct3DStateTarget target(device);
    deviceStates->renderStates.pop(target);
}

void setLightEnableBit(int index, bool enable)
{
    DeviceStates* deviceStates = currentDeviceStates();
    // The sign check comes before the conversion: -1 would become 4294967295, which setBit would
    // also reject.
    if (deviceStates && index >= 0)
        deviceStates->lights.setBit(uint32_t(index), enable);
}
