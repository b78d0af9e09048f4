#include "platform/d3dx9/texture_level_sources.h"

#include <cstring>

bool ddsLevelAsArgb(const DdsImage& image, uint32_t face, uint32_t mip, ArgbImage& argb)
{
    if (image.format != DDS_FMT_A8R8G8B8 && image.format != DDS_FMT_X8R8G8B8)
        return false;
    const DdsLevel& level = image.level(face, mip);
    argb.width = level.width;
    argb.height = level.height;
    argb.texels.resize(size_t(level.width) * level.height);
    std::memcpy(argb.texels.data(), level.bytes.data(), argb.texels.size() * 4);
    if (image.format == DDS_FMT_X8R8G8B8) {
        for (uint32_t& texel : argb.texels)
            texel |= 0xFF000000u;
    }
    return true;
}

std::vector<ArgbImage> buildArgbChain(ArgbImage top, uint32_t levels)
{
    std::vector<ArgbImage> chain;
    chain.reserve(levels);
    chain.push_back(std::move(top));
    while (chain.size() < levels)
        chain.push_back(halveArgb(chain.back()));
    return chain;
}
