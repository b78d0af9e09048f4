#include "platform/d3d9/image_set.h"

namespace qxd3d9 {

BYTE* ImageLevel::data() {
  if (bytes.size() != byteSize()) bytes.assign(byteSize(), 0);
  return bytes.data();
}

ImageSet::ImageSet(const FormatInfo& format, DWORD usage, D3DPOOL pool, UINT width, UINT height, UINT depth,
                   UINT levels, UINT faces)
    : format_(&format), usage_(usage), pool_(pool), faceCount_(faces) {
  UINT full = fullMipCount(width, height, depth);
  levelCount_ = (levels == 0 || levels > full) ? full : levels;
  images_.resize(size_t(faceCount_) * levelCount_);
  for (UINT f = 0; f < faceCount_; ++f) {
    UINT w = width, h = height, d = depth;
    for (UINT l = 0; l < levelCount_; ++l) {
      ImageLevel& img = image(f, l);
      img.width = w;
      img.height = h;
      img.depth = d;
      img.pitch = formatPitch(format, w);
      img.slicePitch = img.pitch * formatRows(format, h);
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
      d = d > 1 ? d / 2 : 1;
    }
  }
}

bool ImageSet::lockable() const {
  if (lockableSurface_) return true;
  if (usage_ & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) return false;
  if (pool_ == D3DPOOL_DEFAULT && !(usage_ & D3DUSAGE_DYNAMIC)) return false;
  return true;
}

D3DSURFACE_DESC ImageSet::surfaceDesc(UINT level, D3DRESOURCETYPE type) const {
  const ImageLevel& img = image(0, level);
  D3DSURFACE_DESC d{};
  d.Format = format_->format;
  d.Type = type;
  d.Usage = usage_;
  d.Pool = pool_;
  d.MultiSampleType = D3DMULTISAMPLE_NONE;
  d.Width = img.width;
  d.Height = img.height;
  return d;
}

D3DVOLUME_DESC ImageSet::volumeDesc(UINT level) const {
  const ImageLevel& img = image(0, level);
  D3DVOLUME_DESC d{};
  d.Format = format_->format;
  d.Type = D3DRTYPE_VOLUME;
  d.Usage = usage_;
  d.Pool = pool_;
  d.Width = img.width;
  d.Height = img.height;
  d.Depth = img.depth;
  return d;
}

HRESULT ImageSet::lockRect(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || !validIndex(face, level) || !lockable()) return D3DERR_INVALIDCALL;
  ImageLevel& img = image(face, level);
  if (img.locked) return D3DERR_INVALIDCALL;
  UINT x = 0, y = 0;
  if (rect) {
    UINT block = format_->blockSize;
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        UINT(rect->right) > img.width || UINT(rect->bottom) > img.height || rect->left % block ||
        rect->top % block)
      return D3DERR_INVALIDCALL;
    x = UINT(rect->left) / block;
    y = UINT(rect->top) / block;
  }
  img.locked = true;
  img.lockedReadOnly = (flags & D3DLOCK_READONLY) != 0;
  locked->Pitch = static_cast<INT>(img.pitch);
  locked->pBits = img.data() + size_t(y) * img.pitch + size_t(x) * format_->blockBytes;
  return D3D_OK;
}

HRESULT ImageSet::unlockRect(UINT face, UINT level) {
  if (!validIndex(face, level)) return D3DERR_INVALIDCALL;
  ImageLevel& img = image(face, level);
  if (!img.locked) return D3DERR_INVALIDCALL;
  img.locked = false;
  return D3D_OK;
}

HRESULT ImageSet::lockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
  if (!locked || !validIndex(0, level) || !lockable()) return D3DERR_INVALIDCALL;
  ImageLevel& img = image(0, level);
  if (img.locked) return D3DERR_INVALIDCALL;
  size_t offset = 0;
  if (box) {
    UINT block = format_->blockSize;
    if (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back || box->Right > img.width ||
        box->Bottom > img.height || box->Back > img.depth || box->Left % block || box->Top % block)
      return D3DERR_INVALIDCALL;
    offset = size_t(box->Front) * img.slicePitch + size_t(box->Top / block) * img.pitch +
             size_t(box->Left / block) * format_->blockBytes;
  }
  img.locked = true;
  img.lockedReadOnly = (flags & D3DLOCK_READONLY) != 0;
  locked->RowPitch = static_cast<INT>(img.pitch);
  locked->SlicePitch = static_cast<INT>(img.slicePitch);
  locked->pBits = img.data() + offset;
  return D3D_OK;
}

}  // namespace qxd3d9
