#include "gfx/textures/texture_create.h"

#include <cstdio>

#include "gfx/textures/data_handler_texture.h"
#include "gfx/textures/data_handler_volume_texture.h"
#include "database/qx_database.h"
#include "platform/d3dx9/d3dx9tex.h"
#include "log/log_sink.h"
#include "script/script_device.h"

namespace {

constexpr size_t MAX_WIDE_PATH = 1024;

// Loads through the current database; a database error is logged with the name.
template <typename Handle, typename Handler>
Handle loadThroughDatabase(const std::string& name, const char* messageFormat)
{
    Handle handle;
    Handler handler;
    std::string error;
    bool loaded = currentDatabase && currentDatabase->loadData(name, handler, handle, 0, error);
    if (!loaded || !error.empty()) {
        std::string message(name.size() + 64, '\0');
        int length = std::snprintf(message.data(), message.size(), messageFormat, name.c_str());
        message.resize(size_t(length > 0 ? length : 0));
        logToSink(message.c_str());
    }
    return handle;
}

TextureHandle blankTexture(int width, int height, UINT mipLevels, DWORD usage, D3DPOOL pool)
{
    IDirect3DTexture9* texture = nullptr;
    if (device)
        D3DXCreateTexture(device, UINT(width), UINT(height), mipLevels, usage, D3DFMT_UNKNOWN, pool, &texture);
    return ownedHandle<TextureHandle>(texture);
}

CubeTextureHandle blankCubeTexture(int edgeLength, UINT mipLevels, DWORD usage, D3DPOOL pool)
{
    IDirect3DCubeTexture9* texture = nullptr;
    if (device)
        D3DXCreateCubeTexture(device, UINT(edgeLength), mipLevels, usage, D3DFMT_UNKNOWN, pool, &texture);
    return ownedHandle<CubeTextureHandle>(texture);
}

}  // namespace

TextureHandle createTextureFromFile(const std::string& name)
{
    return loadThroughDatabase<TextureHandle, QXDataHandler_Texture>(name, "Error loading texture (%s)");
}

VolumeTextureHandle createVolumeTextureFromFile(const std::string& name)
{
    return loadThroughDatabase<VolumeTextureHandle, QXDataHandler_VolumeTexture>(
        name, "Error loading volume texture (%s)");
}

TextureHandle createTexture(int width, int height)
{
    return blankTexture(width, height, 0, 0, D3DPOOL_MANAGED);
}

TextureHandle createRenderTarget(int width, int height)
{
    return blankTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
}

TextureHandle createMipmappedRenderTarget(int width, int height)
{
    return blankTexture(width, height, 1, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, D3DPOOL_DEFAULT);
}

CubeTextureHandle createCubeTexture(int edgeLength)
{
    return blankCubeTexture(edgeLength, 0, 0, D3DPOOL_MANAGED);
}

CubeTextureHandle createCubeRenderTarget(int edgeLength)
{
    return blankCubeTexture(edgeLength, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
}

CubeTextureHandle createCubeTextureFromFile(const std::string& name)
{
    // The name is widened byte by byte, as the player's "%S" formatting does.
    std::u16string wide;
    for (size_t i = 0; i < name.size() && i < MAX_WIDE_PATH - 1; ++i)
        wide += char16_t(static_cast<unsigned char>(name[i]));
    IDirect3DCubeTexture9* texture = nullptr;
    if (!device || FAILED(D3DXCreateCubeTextureFromFileW(device, wide.c_str(), &texture)) || !texture)
        return CubeTextureHandle();
    return ownedHandle<CubeTextureHandle>(texture);
}
