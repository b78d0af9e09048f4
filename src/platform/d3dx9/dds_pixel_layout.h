#pragma once
// Maps the pixel-format block of a DDS header onto a texture format, and
// converts bit-mask layouts that have no format of their own to 32-bit ARGB.

#include <cstddef>
#include <cstdint>
#include <string>

struct DdsPixelLayout {
    uint32_t flags = 0;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
};

// How the file's pixels become texture pixels.
struct DdsPixelPlan {
    uint32_t format = 0;        // the texture format
    uint32_t fileBitCount = 0;  // bits per pixel in the file (0 when block-compressed)
    bool convert = false;       // true: mask layout converted to A8R8G8B8 / X8R8G8B8
};

// Chooses the plan for a layout; false with a message when it is not supported.
bool planDdsPixels(const DdsPixelLayout& layout, DdsPixelPlan& plan, std::string& error);

// Converts count pixels of the layout (bitCount 8, 16, 24 or 32, little endian)
// into 32-bit ARGB texels. Channels without a mask read as 0, alpha as 255.
void convertDdsPixels(const DdsPixelLayout& layout, const uint8_t* source, size_t count, uint32_t* target);
