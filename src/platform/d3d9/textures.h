#pragma once
// Surfaces, 2D, cube and volume textures. Their pixels live in an ImageSet;
// the device is told after every writing unlock so that it can upload them.

#include <memory>
#include <vector>

#include "platform/d3d9/device_object.h"
#include "platform/d3d9/image_set.h"

namespace qxd3d9 {

// Image unlocks and mip generation are forwarded to the device through this.
void notifyImageWritten(DeviceObject& owner, ImageSet& images, UINT face, UINT level);
void notifyGenerateMips(DeviceObject& owner, ImageSet& images);
// Before a lock of an image the GPU may have drawn into (lockable render
// targets), so that the CPU copy is current.
void notifyImageRead(DeviceObject& owner, ImageSet& images, UINT face, UINT level);

// A surface: either standalone (render target, depth buffer, off-screen
// plain surface, back buffer) or one face/level of a texture, whose
// reference count it then shares, as in Direct3D 9.
class Surface9 final : public ResourceImpl<IDirect3DSurface9> {
 public:
  Surface9(DeviceBase* device, const FormatInfo& format, DWORD usage, D3DPOOL pool, UINT width, UINT height,
           bool lockable);
  Surface9(DeviceBase* device, DeviceObject& container, IUnknown& containerInterface, ImageSet& images,
           UINT face, UINT level);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetContainer(REFIID riid, void** container) override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  // The object whose lifetime this surface shares (its texture, or itself).
  DeviceObject& keeper() { return *keeper_; }
  ImageSet& images() { return *images_; }
  UINT face() const { return face_; }
  UINT level() const { return level_; }
  UINT width() const { return images_->image(face_, level_).width; }
  UINT height() const { return images_->image(face_, level_).height; }
  const FormatInfo& format() const { return images_->format(); }

 private:
  std::unique_ptr<ImageSet> ownImages_;
  ImageSet* images_;
  DeviceObject* keeper_;
  IUnknown* containerInterface_;
  UINT face_ = 0, level_ = 0;
};

// The parts all texture kinds share.
template <class Interface>
class TextureImpl : public ResourceImpl<Interface> {
 public:
  TextureImpl(DeviceBase* device, const char* kind, D3DRESOURCETYPE type, std::unique_ptr<ImageSet> images)
      : ResourceImpl<Interface>(device, kind, type, images->pool()), images_(std::move(images)) {}

  DWORD SetLOD(DWORD lod) override {
    DWORD old = lod_;
    if (this->pool() == D3DPOOL_MANAGED) lod_ = lod < images_->levelCount() ? lod : images_->levelCount() - 1;
    return old;
  }
  DWORD GetLOD() override { return lod_; }
  DWORD GetLevelCount() override { return autoGenMips() ? 1 : images_->levelCount(); }
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE type) override {
    if (type != D3DTEXF_POINT && type != D3DTEXF_LINEAR) return D3DERR_INVALIDCALL;
    autoGenFilter_ = type;
    return D3D_OK;
  }
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return autoGenFilter_; }
  void GenerateMipSubLevels() override {
    if (autoGenMips()) notifyGenerateMips(*this, *images_);
  }

  ImageSet& images() { return *images_; }
  bool autoGenMips() const { return (images_->usage() & D3DUSAGE_AUTOGENMIPMAP) != 0; }
  // Level count as the application sees it (1 for mip-generating textures).
  UINT visibleLevels() const { return autoGenMips() ? 1 : images_->levelCount(); }

 protected:
  HRESULT unlockImage(UINT face, UINT level) {
    if (!images_->validIndex(face, level)) return D3DERR_INVALIDCALL;
    bool readOnly = images_->image(face, level).lockedReadOnly;
    HRESULT hr = images_->unlockRect(face, level);
    if (SUCCEEDED(hr) && !readOnly) {
      notifyImageWritten(*this, *images_, face, level);
      if (level == 0 && autoGenMips()) notifyGenerateMips(*this, *images_);
    }
    return hr;
  }

  std::unique_ptr<ImageSet> images_;
  DWORD lod_ = 0;
  D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
};

class Texture9 final : public TextureImpl<IDirect3DTexture9> {
 public:
  Texture9(DeviceBase* device, std::unique_ptr<ImageSet> images);
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
  HRESULT AddDirtyRect(const RECT* dirtyRect) override;
  Surface9* surface(UINT level) { return surfaces_[level].get(); }

 private:
  std::vector<std::unique_ptr<Surface9>> surfaces_;
};

class CubeTexture9 final : public TextureImpl<IDirect3DCubeTexture9> {
 public:
  CubeTexture9(DeviceBase* device, std::unique_ptr<ImageSet> images);
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                   DWORD flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* dirtyRect) override;

 private:
  std::vector<std::unique_ptr<Surface9>> surfaces_;  // face-major
};

class VolumeTexture9;

// One level of a volume texture; shares the texture's reference count.
class Volume9 final : public IDirect3DVolume9 {
 public:
  Volume9(VolumeTexture9& texture, UINT level) : texture_(texture), level_(level) {}
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT GetContainer(REFIID riid, void** container) override;
  HRESULT GetDesc(D3DVOLUME_DESC* desc) override;
  HRESULT LockBox(D3DLOCKED_BOX* lockedVolume, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox() override;

 private:
  VolumeTexture9& texture_;
  UINT level_;
};

class VolumeTexture9 final : public TextureImpl<IDirect3DVolumeTexture9> {
 public:
  VolumeTexture9(DeviceBase* device, std::unique_ptr<ImageSet> images);
  HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
  HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override;
  HRESULT LockBox(UINT level, D3DLOCKED_BOX* lockedVolume, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox(UINT level) override;
  HRESULT AddDirtyBox(const D3DBOX* dirtyBox) override;

 private:
  std::vector<std::unique_ptr<Volume9>> volumes_;
};

}  // namespace qxd3d9
