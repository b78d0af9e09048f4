#pragma once
// The uniforms of the generated fixed-function programs: the transforms,
// which change from draw to draw, as plain uniforms (TransformBlock), the
// rest as a std140 uniform block (FixedBlock, vec4 and mat4 members only);
// and their GLSL declarations.

#include "platform/d3d9/state_tables.h"

namespace qxd3d9 {

inline constexpr unsigned kFixedBlockBinding = 1;

struct TransformBlock {
  float worldView[4][16];
  float normalMatrix[4][16];
  float projection[16];
  float pixelFixup[4];     // xy: half a pixel in clip units (per w)
  float viewportScale[4];  // pre-transformed vertices: 2/width, 2/height, X, Y
  float depthMap[4];       // pre-transformed: MinZ, 1/(MaxZ-MinZ); w: table fog uses w
};

struct FixedBlock {
  float lightDiffuse[kMaxLights][4];
  float lightSpecular[kMaxLights][4];
  float lightAmbient[kMaxLights][4];
  float lightPosition[kMaxLights][4];     // view space; w = range
  float lightDirection[kMaxLights][4];    // view space, unit: towards a directional light, along a spot
  float lightAttenuation[kMaxLights][4];  // a0 a1 a2 falloff
  float lightSpot[kMaxLights][4];         // cos(theta / 2), cos(phi / 2)
  float materialDiffuse[4];
  float materialAmbient[4];
  float materialSpecular[4];
  float materialEmissive[4];
  float materialPower[4];
  float globalAmbient[4];
  float fogColor[4];
  float fogParams[4];  // start, end, density
  float textureFactor[4];
  float stageConstant[kMaxTextureStages][4];
  float alphaRef[4];   // x: reference 0..255
  float clipPlane[kMaxClipPlanes][4];  // view space
  float textureMatrix[kMaxTextureStages][16];
};

// GLSL declarations of the transform uniforms and the fixed block.
const char* fixedFunctionBlocksGlsl();

}  // namespace qxd3d9
