#pragma once
// The frame both paths draw: kDraws textured quads of a few pixels, each
// with its own world matrix, alternating texture and blending.

#include <cmath>

namespace bench {

inline constexpr int kDraws = 1000;
inline constexpr int kTargetSize = 256;

struct QuadVertex {
  float x, y, z;
  unsigned color;  // D3DCOLOR
  float u, v;
};

inline constexpr QuadVertex kQuad[4] = {
    {-0.02f, 0.02f, 0.5f, 0xffc08040u, 0, 0},
    {0.02f, 0.02f, 0.5f, 0xffc08040u, 1, 0},
    {-0.02f, -0.02f, 0.5f, 0xffc08040u, 0, 1},
    {0.02f, -0.02f, 0.5f, 0xffc08040u, 1, 1},
};

// Row-major world matrix (Direct3D layout) of draw i: a translation.
inline void worldMatrix(int i, float m[16]) {
  for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
  m[12] = std::fmod(i * 0.037f, 1.8f) - 0.9f;
  m[13] = std::fmod(i * 0.061f, 1.8f) - 0.9f;
}

}  // namespace bench
