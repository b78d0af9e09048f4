#include "gfx/render_state/device_state_stack.h"

namespace {
constexpr size_t JOURNAL_RESERVE = 1024;
constexpr size_t SAVED_RESERVE = 32;
}  // namespace

DeviceStateStack::DeviceStateStack(uint32_t stateCount, int stage)
    : marks_{0}, current_(stateCount, 0), saved_(stateCount), stage_(stage)
{
    journal_.reserve(JOURNAL_RESERVE);
    for (std::vector<uint32_t>& values : saved_)
        values.reserve(SAVED_RESERVE);
}

void DeviceStateStack::set(DeviceStateTarget& target, uint32_t state, uint32_t value)
{
    if (state >= current_.size())
        return;
    saved_[state].push_back(current_[state]);
    current_[state] = value;
    journal_.push_back(state);
    target.setState(stage_, state, value);
}

void DeviceStateStack::push()
{
    marks_.push_back(journal_.size());
}

void DeviceStateStack::pop(DeviceStateTarget& target)
{
    if (marks_.empty())
        return;
    size_t mark = marks_.back();
    marks_.pop_back();
    while (journal_.size() > mark) {
        uint32_t state = journal_.back();
        journal_.pop_back();
        current_[state] = saved_[state].back();
        saved_[state].pop_back();
        target.setState(stage_, state, current_[state]);
    }
}

void DeviceStateStack::sync(DeviceStateTarget& target, std::span<const uint32_t> states)
{
    for (uint32_t state : states) {
        if (state < current_.size())
            current_[state] = target.getState(stage_, state);
    }
}
