#pragma once
// The script texture types: reference-counted handles on Direct3D textures.

#include <cstdint>

#include "database/dx_release_destruct.h"
#include "database/smart_pointer.h"
#include "platform/d3d9/d3d9.h"

using TextureHandle = QXSmartPointer<IDirect3DTexture9, DXReleaseDestruct>;
using CubeTextureHandle = QXSmartPointer<IDirect3DCubeTexture9, DXReleaseDestruct>;
using VolumeTextureHandle = QXSmartPointer<IDirect3DVolumeTexture9, DXReleaseDestruct>;

// A handle that owns an object created in code: a fresh count, bound once.
// A null object still gives an owning handle with a count of one.
template <typename Handle, typename Object>
Handle ownedHandle(Object* object)
{
    Handle handle;
    handle.init(object, new int32_t(0), true);
    return handle;
}
