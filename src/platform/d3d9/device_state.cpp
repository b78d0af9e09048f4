#include "platform/d3d9/device_state.h"

#include "platform/d3d9/matrix_math.h"

namespace qxd3d9 {

void DeviceState::resetValues(bool autoDepthStencil) {
  for (DWORD s = 0; s < D3D_MAX_RENDER_STATES; ++s) renderStates[s] = renderStateDefault(s, autoDepthStencil);
  for (DWORD stage = 0; stage < kMaxTextureStages; ++stage)
    for (DWORD t = 0; t < kMaxTextureStageStates; ++t)
      textureStageStates[stage][t] = textureStageStateDefault(stage, t);
  for (auto& sampler : samplerStates)
    for (DWORD t = 0; t < kMaxSamplerStates; ++t) sampler[t] = samplerStateDefault(t);
  for (D3DMATRIX& m : world) m = matrixIdentity();
  view = projection = matrixIdentity();
  for (D3DMATRIX& m : textureTransforms) m = matrixIdentity();
  lights.clear();
  material = D3DMATERIAL9{};
  for (auto& plane : clipPlanes)
    for (float& v : plane) v = 0.0f;
  fvf = 0;
  softwareVertexProcessing = FALSE;
  for (auto& c : vertexConstantsF)
    for (float& v : c) v = 0.0f;
  for (auto& c : pixelConstantsF)
    for (float& v : c) v = 0.0f;
  vertexConstantChanges.floatsChanged(0, kMaxVertexShaderConstantsF);
  pixelConstantChanges.floatsChanged(0, kMaxPixelShaderConstantsF);
  dirty = kDirtyAll;
  dirtySamplers = dirtyTextures = 0xffffffffu;
}

}  // namespace qxd3d9
