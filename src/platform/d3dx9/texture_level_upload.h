#pragma once
// Copies prepared pixel rows into the levels of a texture. Textures whose pool
// cannot be locked (D3DPOOL_DEFAULT) are filled through a system-memory copy
// and UpdateTexture, as D3DX does.

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"

// One level (of one face) in memory: rows of rowPitch bytes, rows per slice
// (block rows for compressed formats) and depth slices.
struct TextureLevelBytes {
    uint32_t rowPitch = 0;
    uint32_t rows = 0;
    uint32_t depth = 1;
    const uint8_t* bytes = nullptr;
};

// levels[l] fills level l; at most the texture's level count is used.
HRESULT uploadTextureLevels(IDirect3DDevice9* device, IDirect3DTexture9* texture,
                            const std::vector<TextureLevelBytes>& levels);
// faceLevels[f][l] fills level l of cube face f.
HRESULT uploadCubeTextureLevels(IDirect3DDevice9* device, IDirect3DCubeTexture9* texture,
                                const std::vector<std::vector<TextureLevelBytes>>& faceLevels);
HRESULT uploadVolumeTextureLevels(IDirect3DDevice9* device, IDirect3DVolumeTexture9* texture,
                                  const std::vector<TextureLevelBytes>& levels);
