/*
 * Builds the bundle of stacks a session uses: one render-state stack over indices below 210, one
 * stack of 33 indices for each texture stage 0 to 3, and the light bits. It sends sync, push and
 * pop to each of them in one fixed order. Sync reads only the indices listed in the range tables
 * below, not every index a stack can hold.
 */
#include "gfx/render_state/device_states.h"

#include <vector>

namespace {

// Every render state of the device, as inclusive index ranges.
constexpr uint32_t renderStateRanges[][2] = {
    {7, 9},     {14, 16},   {19, 20},   {22, 29},   {34, 38},   {48, 48},   {52, 60},
    {128, 137}, {139, 143}, {145, 148}, {151, 152}, {154, 163}, {165, 168}, {170, 176},
    {178, 195}, {198, 209},
};

// Every texture-stage state.
constexpr uint32_t stageStateRanges[][2] = {{1, 11}, {22, 24}, {26, 28}, {32, 32}};

// Flattens inclusive pairs into one list, so {7, 9} yields 7, 8 and 9.
template <size_t N>
std::vector<uint32_t> expand(const uint32_t (&ranges)[N][2])
{
    std::vector<uint32_t> states;
    for (const auto& range : ranges) {
        for (uint32_t s = range[0]; s <= range[1]; ++s)
            states.push_back(s);
    }
    return states;
}

const std::vector<uint32_t>& renderStateList()
{
    // Built once on the first call and reused by every later sync.
    static const std::vector<uint32_t> states = expand(renderStateRanges);
    return states;
}

const std::vector<uint32_t>& stageStateList()
{
    static const std::vector<uint32_t> states = expand(stageStateRanges);
    return states;
}

}  // namespace

// Stage -1 makes the render-state stack; each of the four stage stacks gets its own stage number,
// 0 to 3.
DeviceStates::DeviceStates()
    : renderStates(RENDER_STATE_COUNT, -1),
      stages{{STAGE_STATE_COUNT, 0}, {STAGE_STATE_COUNT, 1}, {STAGE_STATE_COUNT, 2}, {STAGE_STATE_COUNT, 3}}
{
}

DeviceStateStack* DeviceStates::stage(int index)
{
    return index >= 0 && index < STAGE_COUNT ? &stages[index] : nullptr;
}

void DeviceStates::sync(DeviceStateTarget& target)
{
    renderStates.sync(target, renderStateList());
    for (DeviceStateStack& stack : stages)
        stack.sync(target, stageStateList());
    lights.sync(target);
}

void DeviceStates::pushAll()
{
    renderStates.push();
    for (DeviceStateStack& stack : stages)
        stack.push();
    lights.push();
}

void DeviceStates::popAll(DeviceStateTarget& target)
{
    renderStates.pop(target);
    for (DeviceStateStack& stack : stages)
        stack.pop(target);
    lights.pop(target);
}
