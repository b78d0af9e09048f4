#pragma once
// Level data for uploads, from DDS levels and from ARGB mip chains.

#include <vector>

#include "platform/d3dx9/argb_image.h"
#include "platform/d3dx9/dds_reader.h"
#include "platform/d3dx9/texture_level_upload.h"

inline TextureLevelBytes levelBytes(const DdsLevel& level)
{
    uint32_t rows = level.rowPitch ? level.slicePitch / level.rowPitch : 0;
    return {level.rowPitch, rows, level.depth, level.bytes.data()};
}

inline TextureLevelBytes levelBytes(const ArgbImage& image)
{
    return {image.width * 4, image.height, 1, reinterpret_cast<const uint8_t*>(image.texels.data())};
}

// The DDS levels of one face.
inline std::vector<TextureLevelBytes> faceLevelBytes(const DdsImage& image, uint32_t face)
{
    std::vector<TextureLevelBytes> levels;
    for (uint32_t mip = 0; mip < image.levelCount; ++mip)
        levels.push_back(levelBytes(image.level(face, mip)));
    return levels;
}

inline std::vector<TextureLevelBytes> chainLevelBytes(const std::vector<ArgbImage>& chain)
{
    std::vector<TextureLevelBytes> levels;
    for (const ArgbImage& image : chain)
        levels.push_back(levelBytes(image));
    return levels;
}

// The first level as ARGB when the DDS format is 32-bit ARGB, so that it can
// be keyed, resampled and mip-mapped like a picture.
bool ddsLevelAsArgb(const DdsImage& image, uint32_t face, uint32_t mip, ArgbImage& argb);

// level 0 followed by box-filtered halvings, levels entries in all.
std::vector<ArgbImage> buildArgbChain(ArgbImage top, uint32_t levels);
