#pragma once
// The frame both paths of the constant benchmark draw: kConstantDraws
// small quads through one vertex and one pixel shader, with one constant
// register (the quad's offset) changed before each draw.

#include <cmath>

namespace bench {

inline constexpr int kConstantDraws = 1000;
inline constexpr int kConstantTargetSize = 256;
inline constexpr unsigned kOffsetRegister = 4;

inline constexpr float kSmallQuad[4][3] = {
    {-0.02f, 0.02f, 0.5f}, {0.02f, 0.02f, 0.5f}, {-0.02f, -0.02f, 0.5f}, {0.02f, -0.02f, 0.5f}};

// The offset of draw i, as the vec4 register holds it.
inline void quadOffset(int i, float v[4]) {
  v[0] = std::fmod(i * 0.037f, 1.8f) - 0.9f;
  v[1] = std::fmod(i * 0.061f, 1.8f) - 0.9f;
  v[2] = 0.0f;
  v[3] = 0.0f;
}

}  // namespace bench
