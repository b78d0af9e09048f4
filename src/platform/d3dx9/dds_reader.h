#pragma once
// Reader for DirectDraw Surface (.dds) files: 2D textures with mip chains,
// cube maps and volume textures, block-compressed (DXT1 to DXT5) or
// uncompressed. A pure parser: it touches no device and copies the pixel data
// out of the caller's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Pixel formats a DDS file can give, with their D3DFORMAT values.
enum DdsPixelFormat : uint32_t {
    DDS_FMT_A8R8G8B8 = 21,
    DDS_FMT_X8R8G8B8 = 22,
    DDS_FMT_R5G6B5 = 23,
    DDS_FMT_X1R5G5B5 = 24,
    DDS_FMT_A1R5G5B5 = 25,
    DDS_FMT_A4R4G4B4 = 26,
    DDS_FMT_A8 = 28,
    DDS_FMT_L8 = 50,
    DDS_FMT_A8L8 = 51,
    DDS_FMT_R16F = 111,
    DDS_FMT_A16B16G16R16F = 113,
    DDS_FMT_R32F = 114,
    DDS_FMT_A32B32G32R32F = 116,
    DDS_FMT_DXT1 = 0x31545844,  // 'DXT1'
    DDS_FMT_DXT3 = 0x33545844,  // 'DXT3'
    DDS_FMT_DXT5 = 0x35545844,  // 'DXT5'
};

enum class DdsKind { Texture2D, CubeMap, Volume };

// One mip level of one face. Pitches are in bytes; for block-compressed
// formats rowPitch covers one row of 4x4 blocks.
struct DdsLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t rowPitch = 0;
    uint32_t slicePitch = 0;
    std::vector<uint8_t> bytes;
};

struct DdsImage {
    DdsKind kind = DdsKind::Texture2D;
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t levelCount = 1;
    // Face-major: face f, level l is levels[f * levelCount + l]. A cube map has
    // six faces in the order +X, -X, +Y, -Y, +Z, -Z (files that leave faces out
    // are refused); other kinds have one face.
    std::vector<DdsLevel> levels;

    uint32_t faceCount() const { return kind == DdsKind::CubeMap ? 6u : 1u; }
    const DdsLevel& level(uint32_t face, uint32_t mip) const { return levels[face * levelCount + mip]; }
};

// True when the bytes start with the DDS magic number.
bool isDdsFile(const void* data, size_t size);

// Parses a whole DDS file. On failure returns false and says why in error;
// image is then left in an unspecified but valid state.
bool readDdsFile(const void* data, size_t size, DdsImage& image, std::string& error);

// Bytes per 4x4 block of a block-compressed format, or 0 for other formats.
uint32_t ddsBlockBytes(uint32_t format);

// Bits per pixel of an uncompressed format, or 0 for formats not listed.
uint32_t ddsBitsPerPixel(uint32_t format);
