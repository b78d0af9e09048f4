#pragma once
// Everything a device remembers between calls, readable by tests, plus the
// dirty bits that tell the OpenGL device what to send again at the next draw.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/d3d9/constant_changes.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/state_tables.h"

namespace qxd3d9 {

class DeviceObject;
class Surface9;
class VertexBuffer9;
class IndexBuffer9;
class VertexDeclaration9;
template <class I>
class ShaderImpl;

struct LightSlot {
  D3DLIGHT9 light;
  bool enabled = false;
};

struct StreamBinding {
  VertexBuffer9* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
  UINT frequency = 1;
};

struct BoundTexture {
  IDirect3DBaseTexture9* texture = nullptr;
  DeviceObject* object = nullptr;
};

// Groups of state the GL device re-applies when their bit is set.
enum DirtyBit : uint32_t {
  kDirtyBlend = 1u << 0,
  kDirtyDepthStencil = 1u << 1,
  kDirtyRaster = 1u << 2,  // cull, fill, depth bias, colour mask
  kDirtyViewport = 1u << 3,
  kDirtyScissor = 1u << 4,
  kDirtyTransforms = 1u << 5,  // world, view, projection
  kDirtyFixedConstants = 1u << 6,  // lights, material, fog, factors, texture matrices
  kDirtyShaderKey = 1u << 7,  // anything that selects the generated program
  kDirtyVertexInput = 1u << 8,
  kDirtyRenderTargets = 1u << 9,
  kDirtyShaders = 1u << 10,
  kDirtyShaderConstants = 1u << 11,
  kDirtyClipPlanes = 1u << 12,
  kDirtyAll = 0xffffffffu,
};

struct DeviceState {
  DWORD renderStates[D3D_MAX_RENDER_STATES] = {};
  DWORD textureStageStates[kMaxTextureStages][kMaxTextureStageStates] = {};
  DWORD samplerStates[kMaxSamplers][kMaxSamplerStates] = {};

  std::vector<D3DMATRIX> world = std::vector<D3DMATRIX>(kMaxWorldMatrices);
  D3DMATRIX view{};
  D3DMATRIX projection{};
  D3DMATRIX textureTransforms[kMaxTextureStages]{};

  std::map<DWORD, LightSlot> lights;
  D3DMATERIAL9 material{};
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  float clipPlanes[kMaxClipPlanes][4] = {};

  BoundTexture textures[kMaxSamplers];
  StreamBinding streams[kMaxStreams];
  IndexBuffer9* indices = nullptr;
  DWORD fvf = 0;
  VertexDeclaration9* declaration = nullptr;
  ShaderImpl<IDirect3DVertexShader9>* vertexShader = nullptr;
  ShaderImpl<IDirect3DPixelShader9>* pixelShader = nullptr;

  float vertexConstantsF[kMaxVertexShaderConstantsF][4] = {};
  int vertexConstantsI[kMaxShaderConstantsIB][4] = {};
  BOOL vertexConstantsB[kMaxShaderConstantsIB] = {};
  float pixelConstantsF[kMaxPixelShaderConstantsF][4] = {};
  int pixelConstantsI[kMaxShaderConstantsIB][4] = {};
  BOOL pixelConstantsB[kMaxShaderConstantsIB] = {};
  ConstantChanges vertexConstantChanges, pixelConstantChanges;

  Surface9* renderTargets[kMaxRenderTargets] = {};
  Surface9* depthStencil = nullptr;

  BOOL softwareVertexProcessing = FALSE;
  bool inScene = false;

  // Set by every state change; the GL device clears what it applied.
  uint32_t dirty = kDirtyAll;
  uint32_t dirtySamplers = 0xffffffffu;  // one bit per sampler slot
  uint32_t dirtyTextures = 0xffffffffu;  // one bit per sampler slot

  // Fills in Direct3D 9's defaults (bindings are left alone).
  void resetValues(bool autoDepthStencil);
};

inline float dwordToFloat(DWORD value) {
  float f;
  static_assert(sizeof f == sizeof value);
  __builtin_memcpy(&f, &value, sizeof f);
  return f;
}

inline DWORD floatToDword(float value) {
  DWORD d;
  __builtin_memcpy(&d, &value, sizeof d);
  return d;
}

}  // namespace qxd3d9
