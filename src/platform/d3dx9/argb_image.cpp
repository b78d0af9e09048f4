#include "platform/d3dx9/argb_image.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t channel(uint32_t texel, int shift)
{
    return (texel >> shift) & 0xFFu;
}

uint32_t lerpTexel(uint32_t a, uint32_t b, float t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float value = float(channel(a, shift)) + (float(channel(b, shift)) - float(channel(a, shift))) * t;
        result |= uint32_t(std::clamp(std::lround(value), 0L, 255L)) << shift;
    }
    return result;
}

uint32_t sampleLinear(const ArgbImage& source, float x, float y)
{
    x = std::clamp(x, 0.0f, float(source.width - 1));
    y = std::clamp(y, 0.0f, float(source.height - 1));
    uint32_t x0 = uint32_t(x), y0 = uint32_t(y);
    uint32_t x1 = std::min(x0 + 1, source.width - 1), y1 = std::min(y0 + 1, source.height - 1);
    float fx = x - float(x0), fy = y - float(y0);
    uint32_t top = lerpTexel(source.at(x0, y0), source.at(x1, y0), fx);
    uint32_t bottom = lerpTexel(source.at(x0, y1), source.at(x1, y1), fx);
    return lerpTexel(top, bottom, fy);
}

}  // namespace

ArgbImage resampleArgb(const ArgbImage& source, uint32_t width, uint32_t height, ResampleFilter filter)
{
    ArgbImage target;
    target.width = width;
    target.height = height;
    target.texels.assign(size_t(width) * height, 0);
    if (source.width == 0 || source.height == 0)
        return target;
    if (width == source.width && height == source.height) {
        target.texels = source.texels;
        return target;
    }
    float scaleX = float(source.width) / float(width), scaleY = float(source.height) / float(height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t& texel = target.texels[size_t(y) * width + x];
            switch (filter) {
            case ResampleFilter::None:
                if (x < source.width && y < source.height)
                    texel = source.at(x, y);
                break;
            case ResampleFilter::Point:
                texel = source.at(std::min(uint32_t((float(x) + 0.5f) * scaleX), source.width - 1),
                                  std::min(uint32_t((float(y) + 0.5f) * scaleY), source.height - 1));
                break;
            case ResampleFilter::Linear:
                texel = sampleLinear(source, (float(x) + 0.5f) * scaleX - 0.5f, (float(y) + 0.5f) * scaleY - 0.5f);
                break;
            }
        }
    }
    return target;
}

void applyColorKey(ArgbImage& image, uint32_t key)
{
    std::replace(image.texels.begin(), image.texels.end(), key, 0u);
}

ArgbImage halveArgb(const ArgbImage& source)
{
    ArgbImage target;
    target.width = std::max(1u, source.width / 2);
    target.height = std::max(1u, source.height / 2);
    target.texels.resize(size_t(target.width) * target.height);
    for (uint32_t y = 0; y < target.height; ++y) {
        uint32_t y0 = std::min(2 * y, source.height - 1), y1 = std::min(2 * y + 1, source.height - 1);
        for (uint32_t x = 0; x < target.width; ++x) {
            uint32_t x0 = std::min(2 * x, source.width - 1), x1 = std::min(2 * x + 1, source.width - 1);
            uint32_t quad[4] = {source.at(x0, y0), source.at(x1, y0), source.at(x0, y1), source.at(x1, y1)};
            uint32_t texel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 2;  // rounds to nearest
                for (uint32_t q : quad)
                    sum += channel(q, shift);
                texel |= (sum / 4) << shift;
            }
            target.texels[size_t(y) * target.width + x] = texel;
        }
    }
    return target;
}
