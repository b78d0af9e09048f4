#pragma once
// The CPU side of every image resource: the faces and mip levels of a
// texture, cube texture, volume texture or standalone surface, with the
// lock rules Direct3D 9 applies to them.

#include <cstddef>
#include <vector>

#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/format_info.h"

namespace qxd3d9 {

struct ImageLevel {
  UINT width = 0, height = 0, depth = 1;
  UINT pitch = 0;       // bytes per row of pixels (or of 4x4 blocks)
  UINT slicePitch = 0;  // bytes per depth slice
  bool locked = false;
  bool lockedReadOnly = false;
  std::vector<BYTE> bytes;  // allocated on first lock

  size_t byteSize() const { return size_t(slicePitch) * depth; }
  BYTE* data();
};

class ImageSet {
 public:
  // `levels` 0 means the full chain. Faces is 6 for cube textures, else 1.
  ImageSet(const FormatInfo& format, DWORD usage, D3DPOOL pool, UINT width, UINT height, UINT depth,
           UINT levels, UINT faces);

  const FormatInfo& format() const { return *format_; }
  DWORD usage() const { return usage_; }
  D3DPOOL pool() const { return pool_; }
  UINT levelCount() const { return levelCount_; }
  UINT faceCount() const { return faceCount_; }
  ImageLevel& image(UINT face, UINT level) { return images_[face * levelCount_ + level]; }
  const ImageLevel& image(UINT face, UINT level) const { return images_[face * levelCount_ + level]; }
  bool validIndex(UINT face, UINT level) const { return face < faceCount_ && level < levelCount_; }

  // Whether the application may lock the images: not for render targets,
  // depth buffers or static default-pool textures (the GPU holds those),
  // unless `lockableSurface` was set for a standalone surface.
  bool lockable() const;
  void setLockableSurface(bool lockable) { lockableSurface_ = lockable; }

  D3DSURFACE_DESC surfaceDesc(UINT level, D3DRESOURCETYPE type) const;
  D3DVOLUME_DESC volumeDesc(UINT level) const;

  HRESULT lockRect(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT unlockRect(UINT face, UINT level);
  HRESULT lockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);

 private:
  const FormatInfo* format_;
  DWORD usage_;
  D3DPOOL pool_;
  UINT levelCount_;
  UINT faceCount_;
  bool lockableSurface_ = false;
  std::vector<ImageLevel> images_;
};

}  // namespace qxd3d9
