#pragma once
// Vertex and pixel shader objects: the GLSL of a shader blob.

#include <string>
#include <vector>

#include "platform/d3d9/device_object.h"

namespace qxd3d9 {

template <class Interface>
class ShaderImpl final : public ObjectImpl<Interface> {
 public:
  ShaderImpl(DeviceBase* device, const char* kind, const DWORD* function, UINT blobBytes, std::string glsl)
      : ObjectImpl<Interface>(device, kind),
        function_(function, function + blobBytes / 4),
        glsl_(std::move(glsl)) {}

  HRESULT GetFunction(void* data, UINT* sizeOfData) override {
    if (!sizeOfData) return D3DERR_INVALIDCALL;
    UINT bytes = static_cast<UINT>(function_.size() * 4);
    if (data) {
      if (*sizeOfData < bytes) return D3DERR_INVALIDCALL;
      std::copy(function_.begin(), function_.end(), static_cast<DWORD*>(data));
    }
    *sizeOfData = bytes;
    return D3D_OK;
  }
  const std::string& glsl() const { return glsl_; }

 private:
  std::vector<DWORD> function_;
  std::string glsl_;
};

using VertexShader9 = ShaderImpl<IDirect3DVertexShader9>;
using PixelShader9 = ShaderImpl<IDirect3DPixelShader9>;

}  // namespace qxd3d9
