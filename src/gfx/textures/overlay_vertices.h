#pragma once
// Corner vertices of the screen overlays, in triangle-strip order: top left,
// top right, bottom left, bottom right, with texture coordinates (0,0),
// (1,0), (0,1), (1,1).

#include <array>

// A pre-transformed vertex (D3DFVF_XYZRHW | D3DFVF_TEX1).
struct OverlayVertex {
    float x, y, z, rhw, u, v;
};
// An untransformed vertex (D3DFVF_XYZ | D3DFVF_TEX1).
struct ShaderOverlayVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(OverlayVertex) == 24 && sizeof(ShaderOverlayVertex) == 20);

// Screen-sized, shifted by (x, y) pixels.
std::array<OverlayVertex, 4> overlayVertices(int x, int y, int screenWidth, int screenHeight);
// Centre (cx * W + W / 2, cy * H + H / 2) with half extents (sx * W / 2, sy * H / 2).
std::array<OverlayVertex, 4> scaledOverlayVertices(float cx, float cy, float sx, float sy, int screenWidth,
                                                   int screenHeight);
// The whole viewport in clip space, for vertex shaders.
std::array<ShaderOverlayVertex, 4> shaderOverlayVertices();
