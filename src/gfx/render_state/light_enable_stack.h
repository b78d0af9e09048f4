#pragma once
// The enable bits of lights 0 to 7 with a stack of saved copies.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/render_state/device_state_target.h"

class LightEnableStack {
public:
    static constexpr uint32_t LIGHT_COUNT = 8;

    // Sets bit index; indices outside 0 to 7 do nothing.
    void setBit(uint32_t index, bool enable);
    void push();
    // Drops the last saved copy, then switches every light by the copy that is
    // now last, or switches them all off when none is left. The bits stay as they are.
    void pop(DeviceStateTarget& target);
    // Switches all lights off and starts over with one saved copy of the cleared bits.
    void sync(DeviceStateTarget& target);

    uint8_t bits() const { return bits_; }
    size_t savedCount() const { return saved_.size(); }

private:
    uint8_t bits_ = 0;
    std::vector<uint8_t> saved_;
};
