#include "gfx/textures/fill_texels.h"

#include <cmath>
#include <cstring>

namespace {

uint32_t componentByte(float value)
{
    float scaled = std::fabs(255.0f * value);
    if (std::isnan(scaled))
        return 0;
    return scaled >= 255.0f ? 255u : uint32_t(scaled);
}

}  // namespace

uint32_t packFillTexel(const float* components)
{
    uint32_t texel = 0;
    for (int k = 0; k < 4; ++k)
        texel |= componentByte(components[k]) << (8 * k);
    return texel;
}

void writeFillTexels(const float* values, int width, int height, uint8_t* bits, int pitch)
{
    size_t rowPitch = size_t(pitch) & ~size_t(3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t texel = packFillTexel(values + 4 * (size_t(y) * width + x));
            std::memcpy(bits + y * rowPitch + 4 * size_t(x), &texel, 4);
        }
    }
}
