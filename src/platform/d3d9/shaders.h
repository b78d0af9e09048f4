#pragma once
// Vertex and pixel shader objects: a shader blob's GLSL, flags and constant
// table, and a serial that identifies the shader for program caches (an
// address can be reused once a shader is gone; a serial never is).

#include <algorithm>
#include <string>
#include <vector>

#include "platform/d3d9/device_object.h"
#include "platform/d3d9/shader_blob.h"

namespace qxd3d9 {

// The next shader serial of the process (never 0, never reused).
uint64_t nextShaderSerial();

// What both kinds of shader object share; the GL device compiles `glsl`
// into the object's GPU companion when the shader is created.
struct ShaderData {
  uint64_t serial = 0;
  ShaderBlob blob;
};

template <class Interface>
class ShaderImpl final : public ObjectImpl<Interface> {
 public:
  ShaderImpl(DeviceBase* device, const char* kind, const DWORD* function, ShaderBlob blob)
      : ObjectImpl<Interface>(device, kind), function_(function, function + blob.bytes / 4) {
    data_.serial = nextShaderSerial();
    data_.blob = std::move(blob);
  }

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
  const std::string& glsl() const { return data_.blob.glsl; }
  const ShaderData& data() const { return data_; }
  uint64_t serial() const { return data_.serial; }

 private:
  std::vector<DWORD> function_;
  ShaderData data_;
};

using VertexShader9 = ShaderImpl<IDirect3DVertexShader9>;
using PixelShader9 = ShaderImpl<IDirect3DPixelShader9>;

}  // namespace qxd3d9
