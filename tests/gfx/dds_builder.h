/*
 * Writes a DDS header from the public fields in little-endian order and appends the pixel bytes
 * untouched, so the caller must supply data that matches the geometry and format; the chainable
 * setters change related fields together.
 */
#pragma once
// Builds DDS files in memory for tests: a header with the given geometry and
// pixel format, followed by caller-supplied pixel bytes.

#include <cstdint>
#include <cstring>
#include <vector>

struct DdsBuilder {
    uint32_t width = 4, height = 4, depth = 0, mipCount = 0;
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
    uint32_t caps2 = 0;
    uint32_t pfFlags = 0x41;                      // RGB with alpha
    uint32_t fourCC = 0, bitCount = 32;
    uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};  // r, g, b, a
    std::vector<uint8_t> pixels;

    // Switches to a four-character code: the first four chars of code are copied in memory order,
    // and bit count and masks are cleared.
    DdsBuilder& fourCCFormat(const char* code)
    {
        pfFlags = 0x4;
        std::memcpy(&fourCC, code, 4);
        bitCount = 0;
        masks[0] = masks[1] = masks[2] = masks[3] = 0;
        return *this;
    }
    DdsBuilder& mips(uint32_t count)
    {
        mipCount = count;
        flags |= 0x20000;
        return *this;
    }
    DdsBuilder& cube()
    {
        // Marks a cube map; the reader refuses a file where only some of these caps2 bits are set.
        caps2 = 0x200 | 0xFC00;
        return *this;
    }
    DdsBuilder& volume(uint32_t d)
    {
        depth = d;
        flags |= 0x800000;
        caps2 = 0x200000;
        return *this;
    }

    std::vector<uint8_t> build() const
    {
        std::vector<uint8_t> out;
        // Writes each value least significant byte first, whatever the host byte order.
        auto put = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(v >> (8 * i)));
        };
        put(0x20534444);
        put(124);
        put(flags);
        put(height);
        put(width);
        put(0);
        put(depth);
        put(mipCount);
        for (int i = 0; i < 11; ++i)
            put(0);
        put(32);
        put(pfFlags);
        put(fourCC);
        put(bitCount);
        for (uint32_t m : masks)
            put(m);
        put(0x1000);
        put(caps2);
        put(0);
        put(0);
        put(0);
        // Pixels are appended unchecked, so short or surplus data reaches the reader as it is; the
        // reader tests build truncated files this way.
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};
