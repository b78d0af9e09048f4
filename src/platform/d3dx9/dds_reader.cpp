#include "platform/d3dx9/dds_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/d3dx9/dds_pixel_layout.h"

namespace {

constexpr uint32_t DDS_MAGIC = 0x20534444;  // "DDS "
constexpr size_t HEADER_SIZE = 124;
constexpr size_t PIXEL_FORMAT_SIZE = 32;

constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDSD_DEPTH = 0x800000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

// Texture size limits; they also keep every size computation in 64 bits.
constexpr uint32_t MAX_EDGE = 16384;
constexpr uint32_t MAX_DEPTH = 2048;

uint32_t readLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct DdsHeader {
    uint32_t size, flags, height, width, pitchOrLinearSize, depth, mipMapCount;
    DdsPixelLayout layout;
    uint32_t caps, caps2;
};

bool parseHeader(const uint8_t* bytes, size_t size, DdsHeader& header, std::string& error)
{
    if (!isDdsFile(bytes, size)) {
        error = "not a DDS file";
        return false;
    }
    if (size < 4 + HEADER_SIZE) {
        error = "DDS header is truncated";
        return false;
    }
    const uint8_t* h = bytes + 4;
    header.size = readLE32(h);
    header.flags = readLE32(h + 4);
    header.height = readLE32(h + 8);
    header.width = readLE32(h + 12);
    header.pitchOrLinearSize = readLE32(h + 16);
    header.depth = readLE32(h + 20);
    header.mipMapCount = readLE32(h + 24);
    const uint8_t* pf = h + 72;
    uint32_t pixelFormatSize = readLE32(pf);
    header.layout.flags = readLE32(pf + 4);
    header.layout.fourCC = readLE32(pf + 8);
    header.layout.bitCount = readLE32(pf + 12);
    header.layout.redMask = readLE32(pf + 16);
    header.layout.greenMask = readLE32(pf + 20);
    header.layout.blueMask = readLE32(pf + 24);
    header.layout.alphaMask = readLE32(pf + 28);
    header.caps = readLE32(h + 104);
    header.caps2 = readLE32(h + 108);
    if (header.size != HEADER_SIZE || pixelFormatSize != PIXEL_FORMAT_SIZE) {
        error = "DDS header has a wrong size field";
        return false;
    }
    return true;
}

uint32_t fullChainLength(uint32_t width, uint32_t height, uint32_t depth)
{
    uint32_t largest = std::max({width, height, depth});
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

bool checkGeometry(const DdsHeader& header, DdsImage& image, std::string& error)
{
    bool volume = (header.caps2 & DDSCAPS2_VOLUME) && (header.flags & DDSD_DEPTH);
    bool cube = (header.caps2 & DDSCAPS2_CUBEMAP) != 0;
    if (volume && cube) {
        error = "DDS file claims to be both a cube map and a volume";
        return false;
    }
    image.kind = cube ? DdsKind::CubeMap : volume ? DdsKind::Volume : DdsKind::Texture2D;
    image.width = header.width;
    image.height = header.height;
    image.depth = volume ? header.depth : 1;
    if (image.width == 0 || image.height == 0 || image.depth == 0) {
        error = "DDS image has a zero size";
        return false;
    }
    if (image.width > MAX_EDGE || image.height > MAX_EDGE || image.depth > MAX_DEPTH) {
        error = "DDS image is too large";
        return false;
    }
    if (cube && (header.caps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES) {
        error = "DDS cube map lacks some of its six faces";
        return false;
    }
    if (cube && image.width != image.height) {
        error = "DDS cube map faces are not square";
        return false;
    }
    uint32_t chain = fullChainLength(image.width, image.height, image.depth);
    image.levelCount = (header.flags & DDSD_MIPMAPCOUNT) && header.mipMapCount > 0 ? header.mipMapCount : 1;
    if (image.levelCount > chain) {
        error = "DDS mip count exceeds the image's mip chain";
        return false;
    }
    return true;
}

// Computes a level's size and pitches from the plan; the byte count in the
// file may differ from the texture's when the pixels are converted.
DdsLevel shapeLevel(const DdsImage& image, const DdsPixelPlan& plan, uint32_t mip, uint64_t& fileBytes)
{
    DdsLevel level;
    level.width = std::max(1u, image.width >> mip);
    level.height = std::max(1u, image.height >> mip);
    level.depth = std::max(1u, image.depth >> mip);
    uint32_t block = ddsBlockBytes(plan.format);
    uint64_t fileRow;
    uint32_t rows;
    if (block) {
        rows = (level.height + 3) / 4;
        level.rowPitch = (level.width + 3) / 4 * block;
        fileRow = level.rowPitch;
    } else {
        rows = level.height;
        level.rowPitch = level.width * (ddsBitsPerPixel(plan.format) / 8);
        fileRow = (uint64_t(level.width) * plan.fileBitCount + 7) / 8;
    }
    level.slicePitch = level.rowPitch * rows;
    fileBytes = fileRow * rows * level.depth;
    return level;
}

void readLevel(const DdsHeader& header, const DdsPixelPlan& plan, const uint8_t* source, uint64_t fileBytes,
               DdsLevel& level)
{
    uint64_t texels = uint64_t(level.width) * level.height * level.depth;
    level.bytes.resize(uint64_t(level.slicePitch) * level.depth);
    if (plan.convert) {
        std::vector<uint32_t> argb(texels);
        convertDdsPixels(header.layout, source, texels, argb.data());
        std::memcpy(level.bytes.data(), argb.data(), level.bytes.size());
    } else {
        std::memcpy(level.bytes.data(), source, std::min<uint64_t>(fileBytes, level.bytes.size()));
    }
}

}  // namespace

bool isDdsFile(const void* data, size_t size)
{
    return data && size >= 4 && readLE32(static_cast<const uint8_t*>(data)) == DDS_MAGIC;
}

uint32_t ddsBlockBytes(uint32_t format)
{
    switch (format) {
    case DDS_FMT_DXT1:
        return 8;
    case DDS_FMT_DXT3:
    case DDS_FMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

uint32_t ddsBitsPerPixel(uint32_t format)
{
    switch (format) {
    case DDS_FMT_A8R8G8B8:
    case DDS_FMT_X8R8G8B8:
    case DDS_FMT_R32F:
        return 32;
    case DDS_FMT_R5G6B5:
    case DDS_FMT_X1R5G5B5:
    case DDS_FMT_A1R5G5B5:
    case DDS_FMT_A4R4G4B4:
    case DDS_FMT_A8L8:
    case DDS_FMT_R16F:
        return 16;
    case DDS_FMT_A8:
    case DDS_FMT_L8:
        return 8;
    case DDS_FMT_A16B16G16R16F:
        return 64;
    case DDS_FMT_A32B32G32R32F:
        return 128;
    default:
        return 0;
    }
}

bool readDdsFile(const void* data, size_t size, DdsImage& image, std::string& error)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    DdsHeader header;
    if (!parseHeader(bytes, size, header, error))
        return false;
    image = DdsImage{};
    if (!checkGeometry(header, image, error))
        return false;
    DdsPixelPlan plan;
    if (!planDdsPixels(header.layout, plan, error))
        return false;
    if (image.kind == DdsKind::Volume && ddsBlockBytes(plan.format)) {
        error = "block-compressed DDS volumes are not supported";
        return false;
    }
    image.format = plan.format;

    size_t offset = 4 + HEADER_SIZE;
    uint32_t faces = image.faceCount();
    image.levels.reserve(size_t(faces) * image.levelCount);
    for (uint32_t face = 0; face < faces; ++face) {
        for (uint32_t mip = 0; mip < image.levelCount; ++mip) {
            uint64_t fileBytes = 0;
            DdsLevel level = shapeLevel(image, plan, mip, fileBytes);
            if (fileBytes > size - offset) {
                error = "DDS pixel data is truncated";
                return false;
            }
            readLevel(header, plan, bytes + offset, fileBytes, level);
            offset += fileBytes;
            image.levels.push_back(std::move(level));
        }
    }
    return true;
}
