#include "platform/d3dx9/dds_pixel_layout.h"

#include "platform/d3dx9/dds_reader.h"

namespace {

constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;

constexpr uint32_t fourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

struct MaskFormat {
    uint32_t bitCount, red, green, blue, alpha, format;
};

// Layouts that are texture formats of their own and are kept as they are.
constexpr MaskFormat nativeLayouts[] = {
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, DDS_FMT_A8R8G8B8},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, DDS_FMT_X8R8G8B8},
    {16, 0xF800, 0x07E0, 0x001F, 0, DDS_FMT_R5G6B5},
    {16, 0x7C00, 0x03E0, 0x001F, 0, DDS_FMT_X1R5G5B5},
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000, DDS_FMT_A1R5G5B5},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000, DDS_FMT_A4R4G4B4},
    {8, 0, 0, 0, 0xFF, DDS_FMT_A8},
};

bool planFourCC(uint32_t code, DdsPixelPlan& plan, std::string& error)
{
    switch (code) {
    case fourCC('D', 'X', 'T', '1'):
        plan.format = DDS_FMT_DXT1;
        return true;
    case fourCC('D', 'X', 'T', '2'):  // premultiplied alpha, same blocks as DXT3
    case fourCC('D', 'X', 'T', '3'):
        plan.format = DDS_FMT_DXT3;
        return true;
    case fourCC('D', 'X', 'T', '4'):  // premultiplied alpha, same blocks as DXT5
    case fourCC('D', 'X', 'T', '5'):
        plan.format = DDS_FMT_DXT5;
        return true;
    case DDS_FMT_R16F:
    case DDS_FMT_A16B16G16R16F:
    case DDS_FMT_R32F:
    case DDS_FMT_A32B32G32R32F:
        plan.format = code;
        plan.fileBitCount = ddsBitsPerPixel(code);
        return true;
    case fourCC('D', 'X', '1', '0'):
        error = "DDS files with the extended DX10 header are not supported";
        return false;
    default:
        error = "unsupported DDS four-character code";
        return false;
    }
}

// Bit position and width of a contiguous mask (width 0 for an empty mask).
void maskShape(uint32_t mask, uint32_t& shift, uint32_t& bits)
{
    shift = 0;
    bits = 0;
    if (mask == 0)
        return;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++bits;
    }
}

bool isContiguous(uint32_t mask)
{
    uint32_t shift, bits;
    maskShape(mask, shift, bits);
    return bits == 0 || (bits == 32 ? mask == 0xFFFFFFFFu : mask == ((1u << bits) - 1u) << shift);
}

// Scales a channel of the given width to 8 bits.
uint32_t widenChannel(uint32_t pixel, uint32_t mask, uint32_t fallback)
{
    uint32_t shift, bits;
    maskShape(mask, shift, bits);
    if (bits == 0)
        return fallback;
    uint64_t value = (uint64_t(pixel) & mask) >> shift;
    uint64_t maximum = (uint64_t(1) << bits) - 1;
    return uint32_t((value * 255 + maximum / 2) / maximum);
}

}  // namespace

bool planDdsPixels(const DdsPixelLayout& layout, DdsPixelPlan& plan, std::string& error)
{
    plan = DdsPixelPlan{};
    if (layout.flags & DDPF_FOURCC)
        return planFourCC(layout.fourCC, plan, error);

    uint32_t alpha = (layout.flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? layout.alphaMask : 0;
    bool rgb = (layout.flags & DDPF_RGB) != 0;
    bool luminance = (layout.flags & DDPF_LUMINANCE) != 0;
    bool alphaOnly = (layout.flags & DDPF_ALPHA) != 0 && !rgb && !luminance;
    if (!rgb && !luminance && !alphaOnly) {
        error = "unsupported DDS pixel format";
        return false;
    }
    if (layout.bitCount != 8 && layout.bitCount != 16 && layout.bitCount != 24 && layout.bitCount != 32) {
        error = "unsupported DDS pixel size";
        return false;
    }
    uint32_t red = rgb || luminance ? layout.redMask : 0;
    uint32_t green = rgb ? layout.greenMask : 0;
    uint32_t blue = rgb ? layout.blueMask : 0;
    uint64_t limit = layout.bitCount == 32 ? 0xFFFFFFFFull : (1ull << layout.bitCount) - 1;
    for (uint32_t mask : {red, green, blue, alpha}) {
        if (mask > limit || !isContiguous(mask)) {
            error = "DDS channel masks do not fit the pixel size";
            return false;
        }
    }
    plan.fileBitCount = layout.bitCount;
    if (luminance) {
        if (layout.bitCount == 8 && red == 0xFF && alpha == 0) {
            plan.format = DDS_FMT_L8;
            return true;
        }
        if (layout.bitCount == 16 && red == 0xFF && alpha == 0xFF00) {
            plan.format = DDS_FMT_A8L8;
            return true;
        }
    } else {
        for (const MaskFormat& native : nativeLayouts) {
            if (native.bitCount == layout.bitCount && native.red == red && native.green == green &&
                native.blue == blue && native.alpha == alpha) {
                plan.format = native.format;
                return true;
            }
        }
    }
    plan.convert = true;
    plan.format = alpha ? DDS_FMT_A8R8G8B8 : DDS_FMT_X8R8G8B8;
    return true;
}

void convertDdsPixels(const DdsPixelLayout& layout, const uint8_t* source, size_t count, uint32_t* target)
{
    uint32_t bytes = layout.bitCount / 8;
    bool rgb = (layout.flags & DDPF_RGB) != 0;
    bool luminance = (layout.flags & DDPF_LUMINANCE) != 0;
    uint32_t alphaMask = (layout.flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? layout.alphaMask : 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel = 0;
        for (uint32_t b = 0; b < bytes; ++b)
            pixel |= uint32_t(source[i * bytes + b]) << (8 * b);
        uint32_t r = 0, g = 0, bl = 0;
        if (rgb) {
            r = widenChannel(pixel, layout.redMask, 0);
            g = widenChannel(pixel, layout.greenMask, 0);
            bl = widenChannel(pixel, layout.blueMask, 0);
        } else if (luminance) {
            r = g = bl = widenChannel(pixel, layout.redMask, 0);
        }
        uint32_t a = widenChannel(pixel, alphaMask, 255);
        target[i] = a << 24 | r << 16 | g << 8 | bl;
    }
}
