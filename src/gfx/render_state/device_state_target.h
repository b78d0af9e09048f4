#pragma once
// Where the state stacks send and read their states: the device, or a stand-in.

#include <cstdint>

class DeviceStateTarget {
public:
    virtual ~DeviceStateTarget() = default;
    // stage < 0 addresses render states, 0 and above that stage's texture-stage states.
    virtual void setState(int stage, uint32_t state, uint32_t value) = 0;
    virtual uint32_t getState(int stage, uint32_t state) = 0;
    virtual void lightEnable(uint32_t index, bool enable) = 0;
};
