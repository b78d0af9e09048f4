#pragma once
// Names, valid values and defaults of Direct3D 9's render, texture-stage and
// sampler states: used to validate calls, to reset a device and to log.

#include "platform/d3d9/d3d9types.h"

namespace qxd3d9 {

inline constexpr int kMaxTextureStages = 8;
// Pixel samplers 0-15, then the displacement-map sampler and the four
// vertex samplers (D3DDMAPSAMPLER, D3DVERTEXTEXTURESAMPLER0-3).
inline constexpr int kMaxSamplers = 21;
inline constexpr int kMaxTextureStageStates = 33;
inline constexpr int kMaxSamplerStates = 14;
inline constexpr int kMaxLights = 8;  // simultaneously enabled
inline constexpr int kMaxClipPlanes = 6;
inline constexpr int kMaxStreams = 16;
inline constexpr int kMaxRenderTargets = 4;
inline constexpr int kMaxWorldMatrices = 256;
inline constexpr int kMaxVertexShaderConstantsF = 256;
inline constexpr int kMaxPixelShaderConstantsF = 224;
inline constexpr int kMaxShaderConstantsIB = 16;

// Name of a render state, or null when the value names none.
const char* renderStateName(DWORD state);
// Default value of a render state for a device with or without an automatic
// depth buffer.
DWORD renderStateDefault(DWORD state, bool autoDepthStencil);

// Name of a texture-stage state type, or null.
const char* textureStageStateName(DWORD type);
DWORD textureStageStateDefault(DWORD stage, DWORD type);

// Name of a sampler state type, or null.
const char* samplerStateName(DWORD type);
DWORD samplerStateDefault(DWORD type);

// Maps a sampler number (0-15, D3DDMAPSAMPLER, D3DVERTEXTEXTURESAMPLER0-3)
// to a slot 0..kMaxSamplers-1; -1 when the number names no sampler.
int samplerSlot(DWORD sampler);

// True for D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0-7 and
// D3DTS_WORLDMATRIX(0-255).
bool isValidTransformState(DWORD state);

}  // namespace qxd3d9
