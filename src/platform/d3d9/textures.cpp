#include "platform/d3d9/textures.h"

#include "platform/d3d9/device_base.h"

namespace qxd3d9 {

void notifyImageWritten(DeviceObject& owner, ImageSet& images, UINT face, UINT level) {
  if (owner.device()) owner.device()->onImageWritten(owner, images, face, level);
}

void notifyGenerateMips(DeviceObject& owner, ImageSet& images) {
  if (owner.device()) owner.device()->onGenerateMips(owner, images);
}

void notifyImageRead(DeviceObject& owner, ImageSet& images, UINT face, UINT level) {
  if (owner.device()) owner.device()->onImageRead(owner, images, face, level);
}

// ---- Surface9 ----------------------------------------------------------------

Surface9::Surface9(DeviceBase* device, const FormatInfo& format, DWORD usage, D3DPOOL pool, UINT width,
                   UINT height, bool lockable)
    : ResourceImpl(device, "surface", D3DRTYPE_SURFACE, pool),
      ownImages_(std::make_unique<ImageSet>(format, usage, pool, width, height, 1, 1, 1)),
      images_(ownImages_.get()),
      keeper_(this),
      containerInterface_(nullptr) {
  ownImages_->setLockableSurface(lockable);
}

Surface9::Surface9(DeviceBase* device, DeviceObject& container, IUnknown& containerInterface, ImageSet& images,
                   UINT face, UINT level)
    : ResourceImpl(device, "surface", D3DRTYPE_SURFACE, images.pool()),
      images_(&images),
      keeper_(&container),
      containerInterface_(&containerInterface),
      face_(face),
      level_(level) {}

ULONG Surface9::AddRef() { return keeper_->addRef(); }

ULONG Surface9::Release() { return keeper_->release(); }

HRESULT Surface9::GetContainer(REFIID riid, void** container) {
  if (!container) return D3DERR_INVALIDCALL;
  if (containerInterface_) return containerInterface_->QueryInterface(riid, container);
  IDirect3DDevice9* dev = nullptr;
  HRESULT hr = GetDevice(&dev);
  *container = dev;
  return hr;
}

HRESULT Surface9::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = images_->surfaceDesc(level_, D3DRTYPE_SURFACE);
  return D3D_OK;
}

HRESULT Surface9::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
  if ((images_->usage() & D3DUSAGE_RENDERTARGET) && images_->lockable() && images_->validIndex(face_, level_) &&
      !images_->image(face_, level_).locked)
    notifyImageRead(*keeper_, *images_, face_, level_);
  return images_->lockRect(face_, level_, lockedRect, rect, flags);
}

HRESULT Surface9::UnlockRect() {
  if (!images_->validIndex(face_, level_)) return D3DERR_INVALIDCALL;
  bool readOnly = images_->image(face_, level_).lockedReadOnly;
  HRESULT hr = images_->unlockRect(face_, level_);
  if (SUCCEEDED(hr) && !readOnly) notifyImageWritten(*keeper_, *images_, face_, level_);
  return hr;
}

// ---- Texture9 ----------------------------------------------------------------

Texture9::Texture9(DeviceBase* device, std::unique_ptr<ImageSet> images)
    : TextureImpl(device, "texture", D3DRTYPE_TEXTURE, std::move(images)) {
  for (UINT l = 0; l < images_->levelCount(); ++l)
    surfaces_.push_back(std::make_unique<Surface9>(device, *this, *this, *images_, 0, l));
}

HRESULT Texture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= visibleLevels()) return D3DERR_INVALIDCALL;
  *desc = images_->surfaceDesc(level, D3DRTYPE_SURFACE);
  return D3D_OK;
}

HRESULT Texture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  if (!surface || level >= visibleLevels()) return D3DERR_INVALIDCALL;
  *surface = surfaces_[level].get();
  AddRef();
  return D3D_OK;
}

HRESULT Texture9::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
  if (level >= visibleLevels()) return D3DERR_INVALIDCALL;
  return images_->lockRect(0, level, lockedRect, rect, flags);
}

HRESULT Texture9::UnlockRect(UINT level) {
  if (level >= visibleLevels()) return D3DERR_INVALIDCALL;
  return unlockImage(0, level);
}

HRESULT Texture9::AddDirtyRect(const RECT*) { return D3D_OK; }

// ---- CubeTexture9 ----------------------------------------------------------------

CubeTexture9::CubeTexture9(DeviceBase* device, std::unique_ptr<ImageSet> images)
    : TextureImpl(device, "cubetexture", D3DRTYPE_CUBETEXTURE, std::move(images)) {
  for (UINT f = 0; f < 6; ++f)
    for (UINT l = 0; l < images_->levelCount(); ++l)
      surfaces_.push_back(std::make_unique<Surface9>(device, *this, *this, *images_, f, l));
}

HRESULT CubeTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= visibleLevels()) return D3DERR_INVALIDCALL;
  *desc = images_->surfaceDesc(level, D3DRTYPE_SURFACE);
  return D3D_OK;
}

HRESULT CubeTexture9::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
  if (!surface || face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= visibleLevels()) return D3DERR_INVALIDCALL;
  *surface = surfaces_[face * images_->levelCount() + level].get();
  AddRef();
  return D3D_OK;
}

HRESULT CubeTexture9::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                               DWORD flags) {
  if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= visibleLevels()) return D3DERR_INVALIDCALL;
  return images_->lockRect(face, level, lockedRect, rect, flags);
}

HRESULT CubeTexture9::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= visibleLevels()) return D3DERR_INVALIDCALL;
  return unlockImage(face, level);
}

HRESULT CubeTexture9::AddDirtyRect(D3DCUBEMAP_FACES face, const RECT*) {
  return face > D3DCUBEMAP_FACE_NEGATIVE_Z ? D3DERR_INVALIDCALL : D3D_OK;
}

// ---- volumes ---------------------------------------------------------------------

HRESULT Volume9::QueryInterface(REFIID, void** object) {
  if (!object) return E_NOINTERFACE;
  *object = static_cast<IDirect3DVolume9*>(this);
  AddRef();
  return S_OK;
}

ULONG Volume9::AddRef() { return texture_.AddRef(); }

ULONG Volume9::Release() { return texture_.Release(); }

HRESULT Volume9::GetDevice(IDirect3DDevice9** device) { return texture_.GetDevice(device); }

HRESULT Volume9::GetContainer(REFIID riid, void** container) {
  if (!container) return D3DERR_INVALIDCALL;
  return texture_.QueryInterface(riid, container);
}

HRESULT Volume9::GetDesc(D3DVOLUME_DESC* desc) { return texture_.GetLevelDesc(level_, desc); }

HRESULT Volume9::LockBox(D3DLOCKED_BOX* lockedVolume, const D3DBOX* box, DWORD flags) {
  return texture_.LockBox(level_, lockedVolume, box, flags);
}

HRESULT Volume9::UnlockBox() { return texture_.UnlockBox(level_); }

VolumeTexture9::VolumeTexture9(DeviceBase* device, std::unique_ptr<ImageSet> images)
    : TextureImpl(device, "volumetexture", D3DRTYPE_VOLUMETEXTURE, std::move(images)) {
  for (UINT l = 0; l < images_->levelCount(); ++l) volumes_.push_back(std::make_unique<Volume9>(*this, l));
}

HRESULT VolumeTexture9::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
  if (!desc || level >= visibleLevels()) return D3DERR_INVALIDCALL;
  *desc = images_->volumeDesc(level);
  return D3D_OK;
}

HRESULT VolumeTexture9::GetVolumeLevel(UINT level, IDirect3DVolume9** volume) {
  if (!volume || level >= visibleLevels()) return D3DERR_INVALIDCALL;
  *volume = volumes_[level].get();
  AddRef();
  return D3D_OK;
}

HRESULT VolumeTexture9::LockBox(UINT level, D3DLOCKED_BOX* lockedVolume, const D3DBOX* box, DWORD flags) {
  if (level >= visibleLevels()) return D3DERR_INVALIDCALL;
  return images_->lockBox(level, lockedVolume, box, flags);
}

HRESULT VolumeTexture9::UnlockBox(UINT level) {
  if (level >= visibleLevels()) return D3DERR_INVALIDCALL;
  return unlockImage(0, level);
}

HRESULT VolumeTexture9::AddDirtyBox(const D3DBOX*) { return D3D_OK; }

}  // namespace qxd3d9
