#pragma once
// Size arithmetic shared by the texture creators.

#include <algorithm>
#include <cstdint>

// Levels of a complete mip chain down to 1x1x1.
inline uint32_t mipChainLength(uint32_t width, uint32_t height, uint32_t depth = 1)
{
    uint32_t largest = std::max({width, height, depth, 1u});
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// The smallest power of two not below value (1 for 0; at most 2^31).
inline uint32_t nextPowerOfTwo(uint32_t value)
{
    uint32_t power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}
