/*
 * Gives vertex and index buffers a CPU byte array with lock bookkeeping. Every writing lock widens
 * one dirty byte range. When the last nested lock ends, Unlock hands that range to the device's
 * onBufferWritten, so only the touched bytes need uploading. Both buffer classes forward Lock
 * straight to BufferStorage and share the same Unlock path. GetDesc returns the description filled
 * in at construction.
 */
#include "platform/d3d9/buffers.h"

#include <algorithm>

#include "platform/d3d9/device_base.h"

namespace qxd3d9 {

HRESULT BufferStorage::lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  // The size test subtracts only after offset <= length() is known, so offset + size cannot wrap
  // around. For example, with length 100, offset 90 and size 20 fails.
  if (offset > length() || (size && size > length() - offset)) {
    *data = nullptr;
    return D3DERR_INVALIDCALL;
  }
  // For example, offset 16 and size 0 on a 64-byte buffer mark bytes 16 to 64.
  UINT end = size ? offset + size : length();
  if (!(flags & D3DLOCK_READONLY)) {
    // A second writing lock merges with the first. Locks of [0,8) and [32,40) mark [0,40), which
    // covers the untouched gap as well.
    dirtyBegin_ = dirty_ ? std::min(dirtyBegin_, offset) : offset;
    dirtyEnd_ = dirty_ ? std::max(dirtyEnd_, end) : end;
    dirty_ = true;
  }
  ++lockCount_;
  *data = bytes_.data() + offset;
  return D3D_OK;
}

HRESULT BufferStorage::unlock(bool* written, UINT* offset, UINT* size) {
  *written = false;
  if (lockCount_ == 0) return D3DERR_INVALIDCALL;
  // Nested locks report nothing until the count returns to zero. Read-only locks never set dirty_,
  // so an unlock after them reports no write.
  if (--lockCount_ == 0 && dirty_) {
    *written = true;
    *offset = dirtyBegin_;
    *size = dirtyEnd_ - dirtyBegin_;
    dirty_ = false;
  }
  return D3D_OK;
}

VertexBuffer9::VertexBuffer9(DeviceBase* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : ResourceImpl(device, "vertexbuffer", D3DRTYPE_VERTEXBUFFER, pool), storage_(length) {
  desc_ = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
}

HRESULT VertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  return storage_.lock(offset, size, data, flags);
}

HRESULT VertexBuffer9::Unlock() {
  // unlock sets written to false before anything else, so it is defined even when the call fails.
  bool written;
  UINT offset = 0, size = 0;
  HRESULT hr = storage_.unlock(&written, &offset, &size);
  // The range is reported only when a device is attached.
  if (written && device()) device()->onBufferWritten(*this, storage_, offset, size);
  return hr;
}

HRESULT VertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

IndexBuffer9::IndexBuffer9(DeviceBase* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : ResourceImpl(device, "indexbuffer", D3DRTYPE_INDEXBUFFER, pool), storage_(length) {
  desc_ = D3DINDEXBUFFER_DESC{format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
}

HRESULT IndexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  return storage_.lock(offset, size, data, flags);
}

HRESULT IndexBuffer9::Unlock() {
  bool written;
  UINT offset = 0, size = 0;
  HRESULT hr = storage_.unlock(&written, &offset, &size);
  if (written && device()) device()->onBufferWritten(*this, storage_, offset, size);
  return hr;
}

HRESULT IndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

}  // namespace qxd3d9
