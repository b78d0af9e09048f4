// D3DXCreateTextureFromFileInMemory(Ex) and D3DXGetImageInfoFromFileInMemory.
//
// Pictures and 32-bit ARGB DDS files go through one ARGB path: colour key,
// resampling to the requested size, mip levels by box filtering. Other DDS
// formats (block-compressed, 16-bit, luminance, float) are uploaded as stored,
// at the file's size and with at most the file's mip levels.
#include <algorithm>
#include <string>

#include "platform/d3dx9/d3dx9tex.h"
#include "platform/d3dx9/d3dx_mip_chain.h"
#include "platform/d3dx9/dds_reader.h"
#include "platform/d3dx9/picture_decoder.h"
#include "platform/d3dx9/texture_level_sources.h"

namespace {

// What a file holds, before any size or format request is applied.
struct SourceImage {
    D3DXIMAGE_INFO info{};
    bool argb = false;      // image holds the top level as ARGB
    ArgbImage image;
    DdsImage dds;           // the file's levels when it is a DDS file
};

bool readSource(const void* data, UINT size, SourceImage& source)
{
    std::string error;
    if (isDdsFile(data, size)) {
        if (!readDdsFile(data, size, source.dds, error))
            return false;
        const DdsImage& dds = source.dds;
        source.info = {dds.width, dds.height, dds.depth, dds.levelCount, D3DFORMAT(dds.format),
                       dds.kind == DdsKind::CubeMap  ? D3DRTYPE_CUBETEXTURE
                       : dds.kind == DdsKind::Volume ? D3DRTYPE_VOLUMETEXTURE
                                                     : D3DRTYPE_TEXTURE,
                       D3DXIFF_DDS};
        source.argb = dds.kind != DdsKind::Volume && ddsLevelAsArgb(dds, 0, 0, source.image);
        return true;
    }
    DecodedPicture picture;
    if (!decodePicture(data, size, picture, error))
        return false;
    source.image = std::move(picture.image);
    source.argb = true;
    source.info = {source.image.width, source.image.height, 1, 1,
                   picture.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, picture.fileFormat};
    return true;
}

UINT chooseEdge(UINT requested, UINT fromFile)
{
    if (requested == 0 || requested == D3DX_DEFAULT)
        return nextPowerOfTwo(fromFile);
    if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE)
        return fromFile;
    return requested;
}

ResampleFilter chooseFilter(DWORD filter)
{
    switch (filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : filter & 0xFF) {
    case D3DX_FILTER_NONE:
        return ResampleFilter::None;
    case D3DX_FILTER_POINT:
        return ResampleFilter::Point;
    default:
        return ResampleFilter::Linear;
    }
}

D3DFORMAT chooseArgbFormat(D3DFORMAT requested, D3DFORMAT fromFile, D3DCOLOR colorKey)
{
    if (requested == D3DFMT_X8R8G8B8 || requested == D3DFMT_A8R8G8B8)
        return requested;
    // Keyed texels need alpha to become transparent.
    return colorKey != 0 ? D3DFMT_A8R8G8B8 : fromFile;
}

HRESULT createArgbTexture(LPDIRECT3DDEVICE9 device, SourceImage& source, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, D3DCOLOR colorKey,
                          LPDIRECT3DTEXTURE9* texture)
{
    format = chooseArgbFormat(format, source.info.Format, colorKey);
    HRESULT result = D3DXCheckTextureRequirements(device, &width, &height, &mipLevels, usage, &format, pool);
    if (FAILED(result))
        return result;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)
        format = D3DFMT_A8R8G8B8;
    result = device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
    if (FAILED(result))
        return result;
    if (colorKey != 0)
        applyColorKey(source.image, colorKey);
    ArgbImage top = resampleArgb(source.image, width, height, chooseFilter(filter));
    std::vector<ArgbImage> chain = buildArgbChain(std::move(top), (*texture)->GetLevelCount());
    return uploadTextureLevels(device, *texture, chainLevelBytes(chain));
}

HRESULT createStoredTexture(LPDIRECT3DDEVICE9 device, const DdsImage& dds, UINT mipLevels, DWORD usage,
                            D3DPOOL pool, LPDIRECT3DTEXTURE9* texture)
{
    UINT levels = mipLevels == D3DX_FROM_FILE || mipLevels == 0 || mipLevels == D3DX_DEFAULT
                      ? dds.levelCount
                      : std::min(mipLevels, dds.levelCount);
    HRESULT result =
        device->CreateTexture(dds.width, dds.height, levels, usage, D3DFORMAT(dds.format), pool, texture, nullptr);
    if (FAILED(result))
        return result;
    return uploadTextureLevels(device, *texture, faceLevelBytes(dds, 0));
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID srcData, UINT srcDataSize, D3DXIMAGE_INFO* srcInfo)
{
    if (!srcData || srcDataSize == 0)
        return D3DERR_INVALIDCALL;
    SourceImage source;
    if (!readSource(srcData, srcDataSize, source))
        return D3DXERR_INVALIDDATA;
    if (srcInfo)
        *srcInfo = source.info;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 device, LPCVOID srcData, UINT srcDataSize, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD /*mipFilter*/, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* /*palette*/,
                                            LPDIRECT3DTEXTURE9* texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || !srcData || srcDataSize == 0)
        return D3DERR_INVALIDCALL;
    SourceImage source;
    if (!readSource(srcData, srcDataSize, source))
        return D3DXERR_INVALIDDATA;

    HRESULT result;
    if (source.argb) {
        UINT w = chooseEdge(width, source.info.Width), h = chooseEdge(height, source.info.Height);
        UINT levels = mipLevels == D3DX_FROM_FILE ? source.info.MipLevels : mipLevels;
        result = createArgbTexture(device, source, w, h, levels, usage, format, pool, filter, colorKey, texture);
    } else {
        result = createStoredTexture(device, source.dds, mipLevels, usage, pool, texture);
    }
    if (FAILED(result)) {
        if (*texture)
            (*texture)->Release();
        *texture = nullptr;
        return result;
    }
    if (srcInfo)
        *srcInfo = source.info;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID srcData, UINT srcDataSize,
                                          LPDIRECT3DTEXTURE9* texture)
{
    return D3DXCreateTextureFromFileInMemoryEx(device, srcData, srcDataSize, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                               0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               nullptr, nullptr, texture);
}
