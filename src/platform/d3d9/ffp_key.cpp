/*
 * Builds the byte-compared key that selects a generated program. The key is zeroed first, then
 * filled from the vertex declaration (inputs), render states (transform, lighting, fog, clipping,
 * shading) and texture stages up to the first disabled colour op. Fields a setting leaves unused
 * stay zero, so states that differ only there share a program. A vertex half then gets every
 * stage's coordinate setup; a pixel half keeps only what the fragment program reads.
 */
#include "platform/d3d9/ffp_key.h"

#include <cstring>

#include "platform/d3d9/vertex_format.h"

namespace qxd3d9 {

// Lights come in the iteration order of state.lights; enabled lights past kMaxLights are dropped.
int enabledLights(const DeviceState& state, const D3DLIGHT9* out[kMaxLights]) {
  int count = 0;
  for (const auto& [index, slot] : state.lights)
    if (slot.enabled && count < kMaxLights) out[count++] = &slot.light;
  return count;
}

namespace {

// Texture coordinates of every stage for a vertex half: with a pixel
// shader, the colour operations no longer end the stage list.
void keepVertexHalf(const DeviceState& state, FixedFunctionKey& key) {
  // Each stage is wiped, then given only its coordinate settings, so pixel-stage state never
  // changes a vertex half's key.
  for (int i = 0; i < kMaxTextureStages; ++i) {
    const DWORD* tss = state.textureStageStates[i];
    FixedFunctionStage& s = key.stages[i];
    std::memset(&s, 0, sizeof s);
    s.coordIndex = uint8_t(tss[D3DTSS_TEXCOORDINDEX] & 7);
    s.coordGen = uint8_t(tss[D3DTSS_TEXCOORDINDEX] >> 16);
    s.transformCount = key.pretransformed ? 0 : uint8_t(tss[D3DTSS_TEXTURETRANSFORMFLAGS] & 7);
  }
  key.stageCount = kMaxTextureStages;
  // The application's pixel shader does the alpha test, and flat shading is used only when both
  // halves are generated.
  key.alphaTest = key.alphaFunc = 0;
  key.flatShade = 0;
}

// A pixel half reads no vertex state: the vertex shader replaces it.
void keepPixelHalf(FixedFunctionKey& key) {
  // coordIndex and coordGen are cleared because the application's vertex shader supplies
  // coordinates; transformCount and projected stay, since sampling uses them.
  FixedFunctionKey pixel;
  std::memset(&pixel, 0, sizeof pixel);
  pixel.half = kFixedPixelHalf;
  pixel.specular = key.specular;
  pixel.fogEnable = key.fogEnable;
  pixel.fogTableMode = key.fogTableMode;
  pixel.stageCount = key.stageCount;
  for (int i = 0; i < key.stageCount; ++i) {
    pixel.stages[i] = key.stages[i];
    pixel.stages[i].coordIndex = 0;
    pixel.stages[i].coordGen = 0;
  }
  pixel.alphaTest = key.alphaTest;
  pixel.alphaFunc = key.alphaFunc;
  key = pixel;
}

}  // namespace

FixedFunctionKey buildFixedFunctionKey(const DeviceState& state, const TextureKind textures[kMaxTextureStages],
                                       FixedFunctionHalf half) {
  FixedFunctionKey key;
  std::memset(&key, 0, sizeof key);  // padding too: the key is compared as bytes
  key.half = half;
  const DWORD* rs = state.renderStates;

  if (state.declaration) {
    for (const D3DVERTEXELEMENT9& e : state.declaration->elements()) {
      // FLOAT1 to FLOAT4 are types 0 to 3, so FLOAT2 gives 2 components; any other type is taken
      // as 4.
      UINT components = e.Type <= D3DDECLTYPE_FLOAT4 ? UINT(e.Type) + 1 : 4;
      switch (e.Usage) {
        case D3DDECLUSAGE_POSITIONT: key.pretransformed = 1; break;
        // Only normal 0 counts; the generated program reads one normal.
        case D3DDECLUSAGE_NORMAL: key.hasNormal |= e.UsageIndex == 0; break;
        case D3DDECLUSAGE_COLOR:
          if (e.UsageIndex == 0) key.hasColor0 = 1;
          if (e.UsageIndex == 1) key.hasColor1 = 1;
          break;
        case D3DDECLUSAGE_BLENDWEIGHT:
          if (e.UsageIndex == 0) key.vertexWeights = uint8_t(components);
          break;
        case D3DDECLUSAGE_TEXCOORD:
          // Sets past 7 have no input attribute and are ignored.
          if (e.UsageIndex < 8) key.texCoordSize[e.UsageIndex] = uint8_t(components);
          break;
        default: break;
      }
    }
  }

  // Pretransformed vertices skip blending and lighting, so those fields and the lighting ones
  // below stay zero.
  if (!key.pretransformed) {
    DWORD blend = rs[D3DRS_VERTEXBLEND];
    // Values outside 0 to 3 weights select no blending.
    key.blendWeights = uint8_t(blend <= D3DVBF_3WEIGHTS ? blend : 0);
    key.lighting = rs[D3DRS_LIGHTING] != 0;
  }
  // Six user clip planes, one bit each.
  key.clipPlanes = uint8_t(rs[D3DRS_CLIPPLANEENABLE] & 0x3f);
  if (key.lighting) {
    key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
    key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
    key.colorVertex = rs[D3DRS_COLORVERTEX] != 0;
    key.diffuseSource = uint8_t(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
    key.ambientSource = uint8_t(rs[D3DRS_AMBIENTMATERIALSOURCE]);
    key.specularSource = uint8_t(rs[D3DRS_SPECULARMATERIALSOURCE]);
    key.emissiveSource = uint8_t(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
    const D3DLIGHT9* lights[kMaxLights];
    key.lightCount = uint8_t(enabledLights(state, lights));
    for (int i = 0; i < key.lightCount; ++i) key.lightTypes[i] = uint8_t(lights[i]->Type);
  }
  key.specular = rs[D3DRS_SPECULARENABLE] != 0;
  key.fogEnable = rs[D3DRS_FOGENABLE] != 0;
  // Fog modes and range fog are recorded only with fog on, so they cannot split keys otherwise.
  if (key.fogEnable) {
    key.fogTableMode = uint8_t(rs[D3DRS_FOGTABLEMODE]);
    key.fogVertexMode = uint8_t(rs[D3DRS_FOGVERTEXMODE]);
    key.rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0;
  }
  key.flatShade = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;

  for (int i = 0; i < kMaxTextureStages; ++i) {
    const DWORD* tss = state.textureStageStates[i];
    // The first disabled colour op ends the list; stageCount becomes the last enabled stage plus
    // one.
    if (tss[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    FixedFunctionStage& s = key.stages[i];
    s.colorOp = uint8_t(tss[D3DTSS_COLOROP]);
    s.colorArg[0] = uint8_t(tss[D3DTSS_COLORARG0]);
    s.colorArg[1] = uint8_t(tss[D3DTSS_COLORARG1]);
    s.colorArg[2] = uint8_t(tss[D3DTSS_COLORARG2]);
    s.alphaOp = uint8_t(tss[D3DTSS_ALPHAOP]);
    s.alphaArg[0] = uint8_t(tss[D3DTSS_ALPHAARG0]);
    s.alphaArg[1] = uint8_t(tss[D3DTSS_ALPHAARG1]);
    s.alphaArg[2] = uint8_t(tss[D3DTSS_ALPHAARG2]);
    s.resultTemp = tss[D3DTSS_RESULTARG] == D3DTA_TEMP;
    s.texture = textures[i];
    s.coordIndex = uint8_t(tss[D3DTSS_TEXCOORDINDEX] & 7);
    s.coordGen = uint8_t(tss[D3DTSS_TEXCOORDINDEX] >> 16);
    DWORD flags = tss[D3DTSS_TEXTURETRANSFORMFLAGS];
    // Texture transforms are ignored for pretransformed vertices.
    s.transformCount = key.pretransformed ? 0 : uint8_t(flags & 7);
    s.projected = (flags & D3DTTFF_PROJECTED) != 0;
    key.stageCount = uint8_t(i + 1);
  }
  key.alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
  // The function is kept only when the test is on.
  if (key.alphaTest) key.alphaFunc = uint8_t(rs[D3DRS_ALPHAFUNC]);
  if (half == kFixedVertexHalf) keepVertexHalf(state, key);
  if (half == kFixedPixelHalf) keepPixelHalf(key);
  return key;
}

}  // namespace qxd3d9
