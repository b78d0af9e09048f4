/*
 * Converts device state into the two uniform blocks the generated fixed-function programs read.
 * fillTransformBlock writes the matrices and viewport factors that change from draw to draw.
 * fillFixedBlock zeroes its block, then fills lights, material, render-state colours, clip planes
 * and texture matrices. Lights come from enabledLights, the same list buildFixedFunctionKey uses,
 * so slot i here is the light the generated code unrolls as light i.
 */
#include "platform/d3d9/ffp_constants.h"

#include <cmath>
#include <cstring>

#include "platform/d3d9/ffp_key.h"
#include "platform/d3d9/matrix_math.h"

namespace qxd3d9 {

namespace {

void put(float out[4], float x, float y, float z, float w) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

void putColor(float out[4], const D3DCOLORVALUE& c) { put(out, c.r, c.g, c.b, c.a); }

}  // namespace

// Bytes are A, R, G, B from high to low, so 0x80FF0000 gives red 1, green 0, blue 0, alpha 128/255
// ≈ 0.502.
void colorToFloats(D3DCOLOR color, float out[4]) {
  put(out, float((color >> 16) & 0xff) / 255.0f, float((color >> 8) & 0xff) / 255.0f, float(color & 0xff) / 255.0f,
      float(color >> 24) / 255.0f);
}

void fillTransformBlock(const DeviceState& state, int worldMatrices, bool normals, TransformBlock* b) {
  // Capped at 4 because worldView holds four matrices; slots at or past worldMatrices are left as
  // they were.
  for (int i = 0; i < worldMatrices && i < 4; ++i) {
    D3DMATRIX worldView = matrixMultiply(state.world[i], state.view);
    std::memcpy(b->worldView[i], &worldView, sizeof worldView);
    if (normals) {
      // The inverse transpose keeps normals perpendicular to surfaces under non-uniform scale;
      // only its upper 3×3 is read by the shader.
      D3DMATRIX normal = matrixTranspose(matrixInverse(worldView));
      std::memcpy(b->normalMatrix[i], &normal, sizeof normal);
    }
  }
  std::memcpy(b->projection, &state.projection, sizeof state.projection);
  const D3DVIEWPORT9& vp = state.viewport;
  // A zero width or height is taken as 1 so the divisions below stay finite.
  float w = float(vp.Width ? vp.Width : 1), h = float(vp.Height ? vp.Height : 1);
  // Clip space spans 2 units, so half a pixel is 1/width: 640 pixels gives 1/640.
  put(b->pixelFixup, 1.0f / w, 1.0f / h, 0.0f, 0.0f);
  // The vertex shader maps pixel x to (x + 0.5 - X) * 2/width - 1; with X = 0 and width 640, x =
  // 319.5 lands on 0.
  put(b->viewportScale, 2.0f / w, 2.0f / h, float(vp.X), float(vp.Y));
  float range = vp.MaxZ - vp.MinZ;
  // Table fog reads eye depth (w) under a perspective ("w-friendly") projection.
  bool fogUsesW = state.projection._34 != 0.0f;
  // A zero depth range stores 0 instead of dividing, so every pretransformed z maps to 0.
  put(b->depthMap, vp.MinZ, range != 0.0f ? 1.0f / range : 0.0f, 0.0f, fogUsesW ? 1.0f : 0.0f);
}

void fillFixedBlock(const DeviceState& state, FixedBlock* b) {
  // Zeroing leaves unused light slots and unset members at 0.
  std::memset(b, 0, sizeof *b);
  const D3DLIGHT9* lights[kMaxLights];
  int count = enabledLights(state, lights);
  for (int i = 0; i < count; ++i) {
    const D3DLIGHT9& l = *lights[i];
    putColor(b->lightDiffuse[i], l.Diffuse);
    putColor(b->lightSpecular[i], l.Specular);
    putColor(b->lightAmbient[i], l.Ambient);
    D3DVECTOR position = transformPoint(l.Position, state.view);
    put(b->lightPosition[i], position.x, position.y, position.z, l.Range);
    D3DVECTOR direction = normalized(transformDirection(l.Direction, state.view));
    // The shader uses this vector as the direction from the surface to a directional light, so the
    // light's travel direction is reversed.
    if (l.Type == D3DLIGHT_DIRECTIONAL) direction = D3DVECTOR{-direction.x, -direction.y, -direction.z};
    put(b->lightDirection[i], direction.x, direction.y, direction.z, 0.0f);
    put(b->lightAttenuation[i], l.Attenuation0, l.Attenuation1, l.Attenuation2, l.Falloff);
    // Theta and Phi are full cone angles; the shader compares against cosines of the half angles.
    put(b->lightSpot[i], std::cos(l.Theta * 0.5f), std::cos(l.Phi * 0.5f), 0.0f, 0.0f);
  }
  const D3DMATERIAL9& m = state.material;
  putColor(b->materialDiffuse, m.Diffuse);
  putColor(b->materialAmbient, m.Ambient);
  putColor(b->materialSpecular, m.Specular);
  putColor(b->materialEmissive, m.Emissive);
  put(b->materialPower, m.Power, 0.0f, 0.0f, 0.0f);
  const DWORD* rs = state.renderStates;
  colorToFloats(rs[D3DRS_AMBIENT], b->globalAmbient);
  colorToFloats(rs[D3DRS_FOGCOLOR], b->fogColor);
  put(b->fogParams, dwordToFloat(rs[D3DRS_FOGSTART]), dwordToFloat(rs[D3DRS_FOGEND]),
      dwordToFloat(rs[D3DRS_FOGDENSITY]), 0.0f);
  colorToFloats(rs[D3DRS_TEXTUREFACTOR], b->textureFactor);
  for (int i = 0; i < kMaxTextureStages; ++i)
    colorToFloats(state.textureStageStates[i][D3DTSS_CONSTANT], b->stageConstant[i]);
  // Only the low byte is the reference, matching the 0..255 value the fragment shader rounds alpha
  // to.
  put(b->alphaRef, float(rs[D3DRS_ALPHAREF] & 0xff), 0.0f, 0.0f, 0.0f);
  // World-space planes become view-space planes: p' = inverse(view) * p.
  D3DMATRIX inverseView = matrixInverse(state.view);
  for (int i = 0; i < kMaxClipPlanes; ++i) {
    const float* p = state.clipPlanes[i];
    // Row r of inverse(view) dotted with the plane; the vertex shader then takes dot(eye, plane)
    // as the clip distance.
    for (int r = 0; r < 4; ++r)
      b->clipPlane[i][r] = inverseView.m[r][0] * p[0] + inverseView.m[r][1] * p[1] + inverseView.m[r][2] * p[2] +
                           inverseView.m[r][3] * p[3];
  }
  // All stages are copied whether or not their transform is enabled; the program only multiplies
  // where transformCount is set.
  for (int i = 0; i < kMaxTextureStages; ++i)
    std::memcpy(b->textureMatrix[i], &state.textureTransforms[i], sizeof(D3DMATRIX));
}

}  // namespace qxd3d9
