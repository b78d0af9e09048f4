// Cube and volume textures from DDS files: D3DXCreateCubeTextureFromFileInMemory,
// D3DXCreateCubeTextureFromFileW and D3DXCreateVolumeTextureFromFileInMemory.
// The file's size, format and mip levels are kept; a 32-bit ARGB cube map
// stored without mip levels gets a complete box-filtered chain.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3dx9/d3dx9tex.h"
#include "platform/d3dx9/d3dx_mip_chain.h"
#include "platform/d3dx9/dds_reader.h"
#include "platform/d3dx9/texture_level_sources.h"

namespace {

bool readDdsKind(LPCVOID data, UINT size, DdsKind kind, DdsImage& image)
{
    std::string error;
    return data && isDdsFile(data, size) && readDdsFile(data, size, image, error) && image.kind == kind;
}

// UTF-16 to UTF-8, with Windows path separators turned into '/'.
std::string narrowPath(LPCWSTR path)
{
    std::string text;
    for (size_t i = 0; path[i]; ++i) {
        uint32_t c = path[i];
        if (c >= 0xD800 && c < 0xDC00 && path[i + 1] >= 0xDC00 && path[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (path[++i] - 0xDC00);
        if (c == '\\')
            c = '/';
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += char(0xE0 | (c >> 12));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        } else {
            text += char(0xF0 | (c >> 18));
            text += char(0x80 | ((c >> 12) & 0x3F));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

}  // namespace

HRESULT D3DXCreateCubeTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID srcData, UINT srcDataSize,
                                              LPDIRECT3DCUBETEXTURE9* cubeTexture)
{
    if (!cubeTexture)
        return D3DERR_INVALIDCALL;
    *cubeTexture = nullptr;
    if (!device)
        return D3DERR_INVALIDCALL;
    DdsImage dds;
    if (!readDdsKind(srcData, srcDataSize, DdsKind::CubeMap, dds))
        return D3DXERR_INVALIDDATA;

    std::vector<std::vector<ArgbImage>> chains(6);
    std::vector<std::vector<TextureLevelBytes>> faceLevels(6);
    ArgbImage top;
    bool generateMips = dds.levelCount == 1 && ddsLevelAsArgb(dds, 0, 0, top);
    UINT levels = generateMips ? mipChainLength(dds.width, dds.height) : dds.levelCount;
    HRESULT result = device->CreateCubeTexture(dds.width, levels, 0, D3DFORMAT(dds.format), D3DPOOL_MANAGED,
                                               cubeTexture, nullptr);
    if (FAILED(result))
        return result;
    for (uint32_t face = 0; face < 6; ++face) {
        if (generateMips && ddsLevelAsArgb(dds, face, 0, top)) {
            chains[face] = buildArgbChain(std::move(top), levels);
            faceLevels[face] = chainLevelBytes(chains[face]);
        } else {
            faceLevels[face] = faceLevelBytes(dds, face);
        }
    }
    result = uploadCubeTextureLevels(device, *cubeTexture, faceLevels);
    if (FAILED(result)) {
        (*cubeTexture)->Release();
        *cubeTexture = nullptr;
    }
    return result;
}

HRESULT D3DXCreateCubeTextureFromFileW(LPDIRECT3DDEVICE9 device, LPCWSTR srcFile, LPDIRECT3DCUBETEXTURE9* cubeTexture)
{
    if (!cubeTexture)
        return D3DERR_INVALIDCALL;
    *cubeTexture = nullptr;
    if (!srcFile)
        return D3DERR_INVALIDCALL;
    std::ifstream in(narrowPath(srcFile), std::ios::binary);
    if (!in)
        return D3DXERR_INVALIDDATA;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return D3DXCreateCubeTextureFromFileInMemory(device, bytes.data(), UINT(bytes.size()), cubeTexture);
}

HRESULT D3DXCreateVolumeTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID srcData, UINT srcDataSize,
                                                LPDIRECT3DVOLUMETEXTURE9* volumeTexture)
{
    if (!volumeTexture)
        return D3DERR_INVALIDCALL;
    *volumeTexture = nullptr;
    if (!device)
        return D3DERR_INVALIDCALL;
    DdsImage dds;
    if (!readDdsKind(srcData, srcDataSize, DdsKind::Volume, dds))
        return D3DXERR_INVALIDDATA;
    HRESULT result = device->CreateVolumeTexture(dds.width, dds.height, dds.depth, dds.levelCount, 0,
                                                 D3DFORMAT(dds.format), D3DPOOL_MANAGED, volumeTexture, nullptr);
    if (FAILED(result))
        return result;
    result = uploadVolumeTextureLevels(device, *volumeTexture, faceLevelBytes(dds, 0));
    if (FAILED(result)) {
        (*volumeTexture)->Release();
        *volumeTexture = nullptr;
    }
    return result;
}
