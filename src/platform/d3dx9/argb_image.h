#pragma once
// A 32-bit ARGB picture (one uint32_t per texel, rows top first) and the
// operations the texture loader applies to it: resampling, colour keying and
// building the next mip level.

#include <cstddef>
#include <cstdint>
#include <vector>

struct ArgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> texels;

    uint32_t at(uint32_t x, uint32_t y) const { return texels[size_t(y) * width + x]; }
};

enum class ResampleFilter { None, Point, Linear };

// Resamples to width x height. None copies the overlapping top-left part and
// leaves the rest transparent black; Point picks the nearest texel; Linear
// interpolates between the four nearest texels (edges clamped).
ArgbImage resampleArgb(const ArgbImage& source, uint32_t width, uint32_t height, ResampleFilter filter);

// Replaces every texel equal to key with transparent black.
void applyColorKey(ArgbImage& image, uint32_t key);

// The next mip level: half the size (at least 1), each texel the average of
// the 2x2 block above it (edges clamped for odd sizes).
ArgbImage halveArgb(const ArgbImage& source);
