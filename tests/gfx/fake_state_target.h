#pragma once
// A state target that logs what the stacks send and answers reads from a table.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "gfx/render_state/device_state_target.h"

struct FakeStateTarget : DeviceStateTarget {
    struct Set {
        int stage;
        uint32_t state, value;
        bool operator==(const Set&) const = default;
    };
    std::vector<Set> sets;
    std::vector<std::pair<int, uint32_t>> reads;
    std::vector<std::pair<uint32_t, bool>> lights;
    std::map<std::pair<int, uint32_t>, uint32_t> device;

    void setState(int stage, uint32_t state, uint32_t value) override { sets.push_back({stage, state, value}); }
    uint32_t getState(int stage, uint32_t state) override
    {
        reads.emplace_back(stage, state);
        auto it = device.find({stage, state});
        return it == device.end() ? 0 : it->second;
    }
    void lightEnable(uint32_t index, bool enable) override { lights.emplace_back(index, enable); }
};
