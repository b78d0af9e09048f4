#pragma once
// The blur's seventeen screen quads: the base quad over the whole target and
// sixteen copies shifted left, right, up and down, each with its blend weight
// and the pass code that says which texture the quad draws into.

#include <array>
#include <cstdint>

// A pre-transformed vertex as the blur's vertex buffer holds it (XYZRHW,
// DIFFUSE, TEX1; 28 bytes).
struct BlurVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(BlurVertex) == 28);

inline constexpr int kBlurQuads = 17;
inline constexpr int kBlurVerticesPerQuad = 4;

// Pass codes: switch to drawing into the first texture (reading the second),
// into the second (reading the first), or keep the current target.
inline constexpr int kPassToFirst = -1;
inline constexpr int kPassToSecond = -2;

struct BlurLayout {
    std::array<BlurVertex, kBlurQuads * kBlurVerticesPerQuad> vertices;
    std::array<float, kBlurQuads> weights;
    std::array<int, kBlurQuads> passCodes;
};

// The quads of a width x height blur with the given radius. Both the
// horizontal and the vertical shifts derive from the width: u = width x
// radius / 128, shifts of 2u and 3u and twice those.
BlurLayout makeBlurLayout(int width, int height, double radius);
