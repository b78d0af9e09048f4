#pragma once
// The integer part of a float, as a C cast gives it, but defined for every
// input: values beyond the int range saturate and NaN gives 0.

#include <cmath>
#include <cstdint>

inline int integerPart(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int(value);
}

// The low byte of the integer part of value x 255, as colour channels are stored.
inline uint32_t channelByte(float value)
{
    return uint32_t(integerPart(value * 255.0f)) & 0xFFu;
}
