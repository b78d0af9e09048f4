#pragma once
// Screen overlays: the texture on stage 0 drawn as one two-triangle strip with
// depth writes off for the draw. No other state is touched.

#include <array>

#include "gfx/texture_handles.h"

// A pre-transformed vertex (D3DFVF_XYZRHW | D3DFVF_TEX1).
struct OverlayVertex {
    float x, y, z, rhw, u, v;
};
// An untransformed vertex (D3DFVF_XYZ | D3DFVF_TEX1).
struct ShaderOverlayVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(OverlayVertex) == 24 && sizeof(ShaderOverlayVertex) == 20);

// The corner vertices, in strip order: top left, top right, bottom left, bottom right.
std::array<OverlayVertex, 4> overlayVertices(int x, int y, int screenWidth, int screenHeight);
std::array<OverlayVertex, 4> scaledOverlayVertices(float cx, float cy, float sx, float sy, int screenWidth,
                                                   int screenHeight);

void renderOverlay(int x, int y, TextureHandle* texture);
void renderScaledOverlay(float cx, float cy, float sx, float sy, TextureHandle* texture);
void renderOverlayForVertexShader(int, int, TextureHandle* texture);
