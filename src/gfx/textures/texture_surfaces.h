#pragma once
// Level 0 of a texture as a surface, for render-target switches and copies.

#include "platform/d3d9/d3d9.h"

// A new reference to the texture's top level, or null.
inline IDirect3DSurface9* topLevel(IDirect3DTexture9* texture)
{
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &surface)))
        return nullptr;
    return surface;
}

// Releases a surface that may be null.
inline void release(IDirect3DSurface9* surface)
{
    if (surface)
        surface->Release();
}
