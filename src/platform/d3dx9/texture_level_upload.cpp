#include "platform/d3dx9/texture_level_upload.h"

#include <algorithm>
#include <cstring>

namespace {

void copyRows(uint8_t* target, uint32_t targetPitch, uint32_t targetSlicePitch, const TextureLevelBytes& level)
{
    uint32_t rowBytes = std::min(level.rowPitch, targetPitch);
    for (uint32_t z = 0; z < level.depth; ++z) {
        for (uint32_t row = 0; row < level.rows; ++row) {
            const uint8_t* from = level.bytes + (size_t(z) * level.rows + row) * level.rowPitch;
            std::memcpy(target + size_t(z) * targetSlicePitch + size_t(row) * targetPitch, from, rowBytes);
        }
    }
}

HRESULT fillTexture(IDirect3DTexture9* texture, const std::vector<TextureLevelBytes>& levels)
{
    UINT count = std::min<UINT>(texture->GetLevelCount(), UINT(levels.size()));
    for (UINT l = 0; l < count; ++l) {
        D3DLOCKED_RECT locked{};
        HRESULT result = texture->LockRect(l, &locked, nullptr, 0);
        if (FAILED(result))
            return result;
        copyRows(static_cast<uint8_t*>(locked.pBits), uint32_t(locked.Pitch), 0, levels[l]);
        texture->UnlockRect(l);
    }
    return D3D_OK;
}

HRESULT fillCubeTexture(IDirect3DCubeTexture9* texture, const std::vector<std::vector<TextureLevelBytes>>& faceLevels)
{
    for (size_t f = 0; f < faceLevels.size() && f < 6; ++f) {
        D3DCUBEMAP_FACES face = D3DCUBEMAP_FACES(f);
        UINT count = std::min<UINT>(texture->GetLevelCount(), UINT(faceLevels[f].size()));
        for (UINT l = 0; l < count; ++l) {
            D3DLOCKED_RECT locked{};
            HRESULT result = texture->LockRect(face, l, &locked, nullptr, 0);
            if (FAILED(result))
                return result;
            copyRows(static_cast<uint8_t*>(locked.pBits), uint32_t(locked.Pitch), 0, faceLevels[f][l]);
            texture->UnlockRect(face, l);
        }
    }
    return D3D_OK;
}

HRESULT fillVolumeTexture(IDirect3DVolumeTexture9* texture, const std::vector<TextureLevelBytes>& levels)
{
    UINT count = std::min<UINT>(texture->GetLevelCount(), UINT(levels.size()));
    for (UINT l = 0; l < count; ++l) {
        D3DLOCKED_BOX locked{};
        HRESULT result = texture->LockBox(l, &locked, nullptr, 0);
        if (FAILED(result))
            return result;
        copyRows(static_cast<uint8_t*>(locked.pBits), uint32_t(locked.RowPitch), uint32_t(locked.SlicePitch),
                 levels[l]);
        texture->UnlockBox(l);
    }
    return D3D_OK;
}

// Fills a lockable system-memory twin of the texture and copies it over.
template <typename Texture, typename Create, typename Fill>
HRESULT fillThroughStaging(IDirect3DDevice9* device, Texture* texture, Create create, Fill fill)
{
    Texture* staging = nullptr;
    HRESULT result = create(&staging);
    if (FAILED(result))
        return result;
    result = fill(staging);
    if (SUCCEEDED(result))
        result = device->UpdateTexture(staging, texture);
    staging->Release();
    return result;
}

bool lockable(D3DPOOL pool, DWORD usage)
{
    return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
}

}  // namespace

HRESULT uploadTextureLevels(IDirect3DDevice9* device, IDirect3DTexture9* texture,
                            const std::vector<TextureLevelBytes>& levels)
{
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    if (lockable(desc.Pool, desc.Usage))
        return fillTexture(texture, levels);
    return fillThroughStaging(
        device, texture,
        [&](IDirect3DTexture9** staging) {
            return device->CreateTexture(desc.Width, desc.Height, texture->GetLevelCount(), 0, desc.Format,
                                         D3DPOOL_SYSTEMMEM, staging, nullptr);
        },
        [&](IDirect3DTexture9* staging) { return fillTexture(staging, levels); });
}

HRESULT uploadCubeTextureLevels(IDirect3DDevice9* device, IDirect3DCubeTexture9* texture,
                                const std::vector<std::vector<TextureLevelBytes>>& faceLevels)
{
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    if (lockable(desc.Pool, desc.Usage))
        return fillCubeTexture(texture, faceLevels);
    return fillThroughStaging(
        device, texture,
        [&](IDirect3DCubeTexture9** staging) {
            return device->CreateCubeTexture(desc.Width, texture->GetLevelCount(), 0, desc.Format, D3DPOOL_SYSTEMMEM,
                                             staging, nullptr);
        },
        [&](IDirect3DCubeTexture9* staging) { return fillCubeTexture(staging, faceLevels); });
}

HRESULT uploadVolumeTextureLevels(IDirect3DDevice9* device, IDirect3DVolumeTexture9* texture,
                                  const std::vector<TextureLevelBytes>& levels)
{
    D3DVOLUME_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    if (lockable(desc.Pool, desc.Usage))
        return fillVolumeTexture(texture, levels);
    return fillThroughStaging(
        device, texture,
        [&](IDirect3DVolumeTexture9** staging) {
            return device->CreateVolumeTexture(desc.Width, desc.Height, desc.Depth, texture->GetLevelCount(), 0,
                                               desc.Format, D3DPOOL_SYSTEMMEM, staging, nullptr);
        },
        [&](IDirect3DVolumeTexture9* staging) { return fillVolumeTexture(staging, levels); });
}
