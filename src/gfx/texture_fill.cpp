#include "gfx/texture_fill.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "script/log_sink.h"
#include "script/script_device.h"
#include "script/script_engine_host.h"
#include "scriptlib/vector_n.h"
#include "gfx/texture_methods.h"

namespace {

bool thirtyTwoBitsPerTexel(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
        return true;
    default:
        return false;
    }
}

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

void fillTexture(const std::string& scriplet, const std::string& function, TextureHandle* texture)
{
    if (!texture->object)
        return;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->object->GetLevelDesc(0, &desc)))
        return;
    if (!thirtyTwoBitsPerTexel(desc.Format)) {
        logToSink("fill: the texture does not hold 32-bit texels; left unchanged");
        return;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->object->LockRect(0, &locked, nullptr, 0))) {
        logToSink("fill: the texture cannot be locked; left unchanged");
        return;
    }
    int width = int(desc.Width), height = int(desc.Height);
    std::vector<float> values(size_t(width) * height * 4, 0.0f);
    VectorN grid = VectorN::overExternal(values.data(), values.size());
    if (textureScriptHost)
        textureScriptHost->callScriptFunctionWithGrid(scriplet, function, width, height, &grid);
    writeFillTexels(values.data(), width, height, static_cast<uint8_t*>(locked.pBits), locked.Pitch);
    texture->object->UnlockRect(0);
}
