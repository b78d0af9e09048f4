/*
 * Keeps the eight light-enable flags as one byte, with a stack of saved bytes. setBit and push
 * only touch that state, while pop and sync also switch every light on the target.
 */
#include "gfx/render_state/light_enable_stack.h"

void LightEnableStack::setBit(uint32_t index, bool enable)
{
    if (index >= LIGHT_COUNT)
        return;
    if (enable)
        bits_ = uint8_t(bits_ | (1u << index));
    else
        bits_ = uint8_t(bits_ & ~(1u << index));
}

void LightEnableStack::push()
{
    saved_.push_back(bits_);
}

void LightEnableStack::pop(DeviceStateTarget& target)
{
    if (!saved_.empty())
        saved_.pop_back();
    // Example: saved [0x01, 0x03] pops to [0x01], so light 0 is switched on and lights 1 to 7 off.
    uint8_t restore = saved_.empty() ? 0 : saved_.back();
    for (uint32_t i = 0; i < LIGHT_COUNT; ++i)
        target.lightEnable(i, (restore >> i) & 1u);
}

void LightEnableStack::sync(DeviceStateTarget& target)
{
    for (uint32_t i = 0; i < LIGHT_COUNT; ++i)
        target.lightEnable(i, false);
    bits_ = 0;
    saved_.clear();
    saved_.push_back(bits_);
}
