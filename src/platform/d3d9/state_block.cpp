#include "platform/d3d9/state_block.h"

#include "platform/d3d9/buffers.h"
#include "platform/d3d9/device_base.h"
#include "platform/d3d9/shaders.h"
#include "platform/d3d9/vertex_format.h"

namespace qxd3d9 {

namespace {

// Calls f(object) for every object a saved state binds (nulls included).
template <class F>
void forEachBinding(DeviceState& s, F f) {
  for (BoundTexture& t : s.textures) f(t.texture);
  for (StreamBinding& b : s.streams) f(b.buffer);
  f(s.indices);
  f(s.declaration);
  f(s.vertexShader);
  f(s.pixelShader);
}

}  // namespace

StateBlock9::StateBlock9(DeviceBase* device) : ObjectImpl(device, "stateblock") { Capture(); }

StateBlock9::~StateBlock9() { releaseBindings(); }

void StateBlock9::releaseBindings() {
  if (!saved_) return;
  forEachBinding(*saved_, [](auto* object) {
    if (object) object->Release();
  });
}

HRESULT StateBlock9::Capture() {
  if (!device()) return D3DERR_INVALIDCALL;
  releaseBindings();
  saved_ = std::make_unique<DeviceState>(device()->state());
  forEachBinding(*saved_, [](auto* object) {
    if (object) object->AddRef();
  });
  // Render targets are not part of a state block.
  for (Surface9*& rt : saved_->renderTargets) rt = nullptr;
  saved_->depthStencil = nullptr;
  return D3D_OK;
}

HRESULT StateBlock9::Apply() {
  DeviceBase* d = device();
  if (!d || !saved_) return D3DERR_INVALIDCALL;
  const DeviceState& s = *saved_;
  for (DWORD state = 0; state < D3D_MAX_RENDER_STATES; ++state)
    if (renderStateName(state)) d->SetRenderState(D3DRENDERSTATETYPE(state), s.renderStates[state]);
  for (DWORD stage = 0; stage < kMaxTextureStages; ++stage)
    for (DWORD type = 0; type < kMaxTextureStageStates; ++type)
      if (textureStageStateName(type))
        d->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), s.textureStageStates[stage][type]);
  for (DWORD sampler = 0; sampler < 16 + 5; ++sampler) {
    DWORD number = sampler < 16 ? sampler : D3DDMAPSAMPLER + (sampler - 16);
    for (DWORD type = 0; type < kMaxSamplerStates; ++type)
      if (samplerStateName(type)) d->SetSamplerState(number, D3DSAMPLERSTATETYPE(type), s.samplerStates[sampler][type]);
    d->SetTexture(number, s.textures[sampler].texture);
  }
  for (DWORD i = 0; i < kMaxWorldMatrices; ++i) d->SetTransform(D3DTS_WORLDMATRIX(i), &s.world[i]);
  d->SetTransform(D3DTS_VIEW, &s.view);
  d->SetTransform(D3DTS_PROJECTION, &s.projection);
  for (DWORD i = 0; i < kMaxTextureStages; ++i)
    d->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + i), &s.textureTransforms[i]);
  for (const auto& [index, slot] : d->state().lights)
    if (!s.lights.count(index)) d->LightEnable(index, FALSE);
  for (const auto& [index, slot] : s.lights) {
    d->SetLight(index, &slot.light);
    d->LightEnable(index, slot.enabled);
  }
  d->SetMaterial(&s.material);
  d->SetViewport(&s.viewport);
  d->SetScissorRect(&s.scissor);
  for (DWORD i = 0; i < kMaxClipPlanes; ++i) d->SetClipPlane(i, s.clipPlanes[i]);
  for (DWORD i = 0; i < kMaxStreams; ++i) {
    d->SetStreamSource(i, s.streams[i].buffer, s.streams[i].offset, s.streams[i].stride);
    d->SetStreamSourceFreq(i, s.streams[i].frequency);
  }
  d->SetIndices(s.indices);
  if (s.fvf)
    d->SetFVF(s.fvf);
  else
    d->SetVertexDeclaration(s.declaration);
  d->SetVertexShader(s.vertexShader);
  d->SetPixelShader(s.pixelShader);
  d->SetVertexShaderConstantF(0, &s.vertexConstantsF[0][0], kMaxVertexShaderConstantsF);
  d->SetVertexShaderConstantI(0, &s.vertexConstantsI[0][0], kMaxShaderConstantsIB);
  d->SetVertexShaderConstantB(0, s.vertexConstantsB, kMaxShaderConstantsIB);
  d->SetPixelShaderConstantF(0, &s.pixelConstantsF[0][0], kMaxPixelShaderConstantsF);
  d->SetPixelShaderConstantI(0, &s.pixelConstantsI[0][0], kMaxShaderConstantsIB);
  d->SetPixelShaderConstantB(0, s.pixelConstantsB, kMaxShaderConstantsIB);
  d->SetSoftwareVertexProcessing(s.softwareVertexProcessing);
  return D3D_OK;
}

}  // namespace qxd3d9
