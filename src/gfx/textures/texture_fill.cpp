#include "gfx/textures/texture_fill.h"

#include <vector>

#include "gfx/textures/fill_texels.h"
#include "gfx/textures/texture_methods.h"
#include "log/log_sink.h"
#include "script/script_device.h"
#include "script/demo_session.h"
#include "scriptlib/vector_n.h"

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

}  // namespace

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
    if (DemoSession* session = DemoSession::active())
        session->host.callScriptFunctionWithGrid(scriplet, function, width, height, &grid);
    writeFillTexels(values.data(), width, height, static_cast<uint8_t*>(locked.pBits), locked.Pitch);
    texture->object->UnlockRect(0);
}
