#pragma once
// Vertex and index buffers: CPU bytes that the device uploads after each
// writing unlock.

#include <vector>

#include "platform/d3d9/device_object.h"

namespace qxd3d9 {

// Lock bookkeeping shared by both buffer kinds.
class BufferStorage {
 public:
  explicit BufferStorage(UINT length) : bytes_(length, 0) {}
  // Size 0 locks from the offset to the end; ranges past the end fail.
  HRESULT lock(UINT offset, UINT size, void** data, DWORD flags);
  // Ends one lock; true in `written` when some lock since the last upload
  // could write, with the byte range touched.
  HRESULT unlock(bool* written, UINT* offset, UINT* size);
  UINT length() const { return static_cast<UINT>(bytes_.size()); }
  const BYTE* data() const { return bytes_.data(); }

 private:
  std::vector<BYTE> bytes_;
  UINT lockCount_ = 0;
  bool dirty_ = false;
  UINT dirtyBegin_ = 0, dirtyEnd_ = 0;
};

class VertexBuffer9 final : public ResourceImpl<IDirect3DVertexBuffer9> {
 public:
  VertexBuffer9(DeviceBase* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
  const BufferStorage& storage() const { return storage_; }
  DWORD usage() const { return desc_.Usage; }

 private:
  BufferStorage storage_;
  D3DVERTEXBUFFER_DESC desc_;
};

class IndexBuffer9 final : public ResourceImpl<IDirect3DIndexBuffer9> {
 public:
  IndexBuffer9(DeviceBase* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
  const BufferStorage& storage() const { return storage_; }
  UINT indexSize() const { return desc_.Format == D3DFMT_INDEX32 ? 4 : 2; }
  DWORD usage() const { return desc_.Usage; }

 private:
  BufferStorage storage_;
  D3DINDEXBUFFER_DESC desc_;
};

}  // namespace qxd3d9
