#pragma once
// The state that selects a generated fixed-function program. Two draws with
// equal keys share one GL program; everything else reaches the program as
// uniform values.

#include <cstdint>
#include <string>

#include "platform/d3d9/device_state.h"

namespace qxd3d9 {

enum class TextureKind : uint8_t { None, Texture2D, Cube, Volume };

struct FixedFunctionStage {
  uint8_t colorOp, colorArg[3];  // arg0, arg1, arg2
  uint8_t alphaOp, alphaArg[3];
  uint8_t resultTemp;     // RESULTARG is D3DTA_TEMP
  TextureKind texture;    // what is bound to the stage's sampler
  uint8_t coordIndex;     // vertex texture coordinate set
  uint8_t coordGen;       // D3DTSS_TCI_* >> 16
  uint8_t transformCount; // D3DTTFF_COUNTn, 0 when disabled
  uint8_t projected;
};

// Which part of the pipeline a generated program covers: all of it, or
// the half that goes with an application's pixel shader (vertex half) or
// vertex shader (pixel half).
enum FixedFunctionHalf : uint8_t { kFixedWhole = 0, kFixedVertexHalf = 1, kFixedPixelHalf = 2 };

struct FixedFunctionKey {
  uint8_t half;            // FixedFunctionHalf
  // vertex input
  uint8_t pretransformed;  // XYZRHW / POSITIONT
  uint8_t hasNormal, hasColor0, hasColor1;
  uint8_t vertexWeights;   // blend weights present in the vertex
  uint8_t texCoordSize[8]; // components of each vertex texture set, 0 if absent
  // vertex processing
  uint8_t blendWeights;    // D3DRS_VERTEXBLEND weights used (0-3)
  uint8_t lighting, normalizeNormals, localViewer, specular, colorVertex;
  uint8_t diffuseSource, ambientSource, specularSource, emissiveSource;
  uint8_t lightCount;
  uint8_t lightTypes[kMaxLights];
  uint8_t fogEnable, fogVertexMode, fogTableMode, rangeFog;
  uint8_t clipPlanes;      // mask of enabled user clip planes
  uint8_t flatShade;
  // pixel processing
  uint8_t stageCount;      // stages before the first disabled colour op
  FixedFunctionStage stages[kMaxTextureStages];
  uint8_t alphaTest, alphaFunc;

  std::string bytes() const { return std::string(reinterpret_cast<const char*>(this), sizeof *this); }
};

// Builds the key for the current state and vertex declaration; `textures`
// gives the kind of texture bound to each of the first eight samplers.
// Lights enabled in the state are listed in index order, as
// enabledLights() returns them. A half's key holds only the state that
// half reads (a vertex half covers the coordinates of all eight stages).
FixedFunctionKey buildFixedFunctionKey(const DeviceState& state, const TextureKind textures[kMaxTextureStages],
                                       FixedFunctionHalf half = kFixedWhole);

// The enabled lights, at most kMaxLights, in index order.
int enabledLights(const DeviceState& state, const D3DLIGHT9* out[kMaxLights]);

}  // namespace qxd3d9
