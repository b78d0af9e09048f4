// D3DXCheck*Requirements and the blank-texture creators built on them.
#include <algorithm>

#include "platform/d3dx9/d3dx9tex.h"
#include "platform/d3dx9/d3dx_mip_chain.h"

#ifndef D3DPTEXTURECAPS_POW2
#define D3DPTEXTURECAPS_POW2 0x00000002L
#endif
#ifndef D3DPTEXTURECAPS_SQUAREONLY
#define D3DPTEXTURECAPS_SQUAREONLY 0x00000020L
#endif
#ifndef D3DPTEXTURECAPS_NONPOW2CONDITIONAL
#define D3DPTEXTURECAPS_NONPOW2CONDITIONAL 0x00000100L
#endif
#ifndef D3DPTEXTURECAPS_CUBEMAP_POW2
#define D3DPTEXTURECAPS_CUBEMAP_POW2 0x00020000L
#endif
#ifndef D3DPTEXTURECAPS_VOLUMEMAP_POW2
#define D3DPTEXTURECAPS_VOLUMEMAP_POW2 0x00040000L
#endif

namespace {

constexpr UINT DEFAULT_EDGE = 256;
constexpr UINT FALLBACK_MAX_EDGE = 8192;

UINT requestedEdge(const UINT* edge)
{
    if (!edge || *edge == D3DX_DEFAULT || *edge == D3DX_DEFAULT_NONPOW2)
        return DEFAULT_EDGE;
    return std::max<UINT>(*edge, 1);
}

struct DeviceLimits {
    DWORD textureCaps = 0;
    UINT maxWidth = FALLBACK_MAX_EDGE;
    UINT maxHeight = FALLBACK_MAX_EDGE;
    UINT maxVolume = FALLBACK_MAX_EDGE;
};

DeviceLimits readLimits(LPDIRECT3DDEVICE9 device)
{
    DeviceLimits limits;
    D3DCAPS9 caps{};
    if (device->GetDeviceCaps(&caps) == D3D_OK) {
        limits.textureCaps = caps.TextureCaps;
        if (caps.MaxTextureWidth)
            limits.maxWidth = caps.MaxTextureWidth;
        if (caps.MaxTextureHeight)
            limits.maxHeight = caps.MaxTextureHeight;
        if (caps.MaxVolumeExtent)
            limits.maxVolume = caps.MaxVolumeExtent;
    }
    return limits;
}

// Power-of-two rounding applies when the device needs it unconditionally;
// with NONPOW2CONDITIONAL it is only needed for mip-mapped textures.
bool needsPowerOfTwo(DWORD caps, DWORD pow2Flag, UINT mipLevels)
{
    if (!(caps & pow2Flag))
        return false;
    return !(caps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) || mipLevels != 1;
}

UINT fitMipLevels(const UINT* mipLevels, DWORD usage, UINT width, UINT height, UINT depth)
{
    UINT chain = mipChainLength(width, height, depth);
    if (!mipLevels || *mipLevels == 0 || *mipLevels == D3DX_DEFAULT)
        return (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : chain;
    return std::min(*mipLevels, chain);
}

D3DFORMAT fitFormat(const D3DFORMAT* format)
{
    if (!format || *format == D3DFMT_UNKNOWN || *format == D3DFMT_FROM_FILE)
        return D3DFMT_A8R8G8B8;
    return *format;
}

}  // namespace

HRESULT D3DXCheckTextureRequirements(LPDIRECT3DDEVICE9 device, UINT* width, UINT* height, UINT* mipLevels,
                                     DWORD usage, D3DFORMAT* format, D3DPOOL)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    DeviceLimits limits = readLimits(device);
    UINT w = requestedEdge(width), h = requestedEdge(height);
    UINT wantedLevels = mipLevels ? *mipLevels : 0;
    if (needsPowerOfTwo(limits.textureCaps, D3DPTEXTURECAPS_POW2, wantedLevels)) {
        w = nextPowerOfTwo(w);
        h = nextPowerOfTwo(h);
    }
    if (limits.textureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        w = h = std::max(w, h);
    w = std::min(w, limits.maxWidth);
    h = std::min(h, limits.maxHeight);
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (mipLevels)
        *mipLevels = fitMipLevels(mipLevels, usage, w, h, 1);
    if (format)
        *format = fitFormat(format);
    return D3D_OK;
}

HRESULT D3DXCheckCubeTextureRequirements(LPDIRECT3DDEVICE9 device, UINT* size, UINT* mipLevels, DWORD usage,
                                         D3DFORMAT* format, D3DPOOL)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    DeviceLimits limits = readLimits(device);
    UINT edge = requestedEdge(size);
    if (needsPowerOfTwo(limits.textureCaps, D3DPTEXTURECAPS_CUBEMAP_POW2, mipLevels ? *mipLevels : 0))
        edge = nextPowerOfTwo(edge);
    edge = std::min({edge, limits.maxWidth, limits.maxHeight});
    if (size)
        *size = edge;
    if (mipLevels)
        *mipLevels = fitMipLevels(mipLevels, usage, edge, edge, 1);
    if (format)
        *format = fitFormat(format);
    return D3D_OK;
}

HRESULT D3DXCheckVolumeTextureRequirements(LPDIRECT3DDEVICE9 device, UINT* width, UINT* height, UINT* depth,
                                           UINT* mipLevels, DWORD usage, D3DFORMAT* format, D3DPOOL)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    DeviceLimits limits = readLimits(device);
    UINT w = requestedEdge(width), h = requestedEdge(height), d = depth ? std::max<UINT>(*depth, 1) : 1;
    if (depth && *depth == D3DX_DEFAULT)
        d = 1;
    if (needsPowerOfTwo(limits.textureCaps, D3DPTEXTURECAPS_VOLUMEMAP_POW2, mipLevels ? *mipLevels : 0)) {
        w = nextPowerOfTwo(w);
        h = nextPowerOfTwo(h);
        d = nextPowerOfTwo(d);
    }
    w = std::min(w, limits.maxVolume);
    h = std::min(h, limits.maxVolume);
    d = std::min(d, limits.maxVolume);
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (depth)
        *depth = d;
    if (mipLevels)
        *mipLevels = fitMipLevels(mipLevels, usage, w, h, d);
    if (format)
        *format = fitFormat(format);
    return D3D_OK;
}

HRESULT D3DXCreateTexture(LPDIRECT3DDEVICE9 device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, LPDIRECT3DTEXTURE9* texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT result = D3DXCheckTextureRequirements(device, &width, &height, &mipLevels, usage, &format, pool);
    if (FAILED(result))
        return result;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateCubeTexture(LPDIRECT3DDEVICE9 device, UINT size, UINT mipLevels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, LPDIRECT3DCUBETEXTURE9* cubeTexture)
{
    if (!cubeTexture)
        return D3DERR_INVALIDCALL;
    *cubeTexture = nullptr;
    HRESULT result = D3DXCheckCubeTextureRequirements(device, &size, &mipLevels, usage, &format, pool);
    if (FAILED(result))
        return result;
    return device->CreateCubeTexture(size, mipLevels, usage, format, pool, cubeTexture, nullptr);
}

HRESULT D3DXCreateVolumeTexture(LPDIRECT3DDEVICE9 device, UINT width, UINT height, UINT depth, UINT mipLevels,
                                DWORD usage, D3DFORMAT format, D3DPOOL pool, LPDIRECT3DVOLUMETEXTURE9* volumeTexture)
{
    if (!volumeTexture)
        return D3DERR_INVALIDCALL;
    *volumeTexture = nullptr;
    HRESULT result =
        D3DXCheckVolumeTextureRequirements(device, &width, &height, &depth, &mipLevels, usage, &format, pool);
    if (FAILED(result))
        return result;
    return device->CreateVolumeTexture(width, height, depth, mipLevels, usage, format, pool, volumeTexture, nullptr);
}
