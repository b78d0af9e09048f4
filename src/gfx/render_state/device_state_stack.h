#pragma once
// A journaled stack over a fixed range of device state indices. Every tracked
// set is journaled with the value it replaced, so a pop undoes exactly the
// changes made since the matching push, newest first.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/render_state/device_state_target.h"

class DeviceStateStack {
public:
    // stage < 0 makes a render-state stack, otherwise a stack of that texture stage.
    DeviceStateStack(uint32_t stateCount, int stage);

    // Journals the old value, makes value current and sends it, even when unchanged.
    // Indices outside the stack's range do nothing.
    void set(DeviceStateTarget& target, uint32_t state, uint32_t value);
    void push();
    // Undoes every set since the last mark; with no marks left it does nothing.
    void pop(DeviceStateTarget& target);
    // Reads the listed states from the target into current; the journal is untouched.
    void sync(DeviceStateTarget& target, std::span<const uint32_t> states);

    uint32_t current(uint32_t state) const { return state < current_.size() ? current_[state] : 0; }
    size_t journalLength() const { return journal_.size(); }
    size_t markCount() const { return marks_.size(); }
    int stage() const { return stage_; }

private:
    std::vector<uint32_t> journal_;
    std::vector<size_t> marks_;
    std::vector<uint32_t> current_;
    std::vector<std::vector<uint32_t>> saved_;
    int stage_;
};
