#include "gfx/postprocess/blur_layout.h"

namespace {

struct QuadShift {
    float dx;  // in units of the shift distance named by `step`
    float dy;
    int step;  // 2: e = 2u, 3: f = 3u
    float weight;
    int passCode;
};

// Quads 1 to 16, after the unshifted base quad.
constexpr QuadShift kShifts[kBlurQuads - 1] = {
    {+1, 0, 2, 0.6f, 0},  {-1, 0, 2, 0.6f, 0},  {+2, 0, 2, 0.45f, kPassToFirst}, {-2, 0, 2, 0.45f, 0},
    {+1, 0, 3, 0.6f, kPassToSecond}, {-1, 0, 3, 0.6f, 0}, {+2, 0, 3, 0.45f, kPassToSecond}, {-2, 0, 3, 0.45f, 0},
    {0, +1, 2, 0.6f, kPassToFirst},  {0, -1, 2, 0.6f, 0}, {0, +2, 2, 0.45f, kPassToSecond}, {0, -2, 2, 0.45f, 0},
    {0, +1, 3, 0.6f, kPassToSecond}, {0, -1, 3, 0.6f, 0}, {0, +2, 3, 0.45f, kPassToFirst},  {0, -2, 3, 0.45f, 0},
};

void writeQuad(BlurVertex* quad, float width, float height, float dx, float dy)
{
    const BlurVertex base[kBlurVerticesPerQuad] = {
        {0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
        {width, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
        {0.0f, height, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
        {width, height, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
    };
    for (int k = 0; k < kBlurVerticesPerQuad; ++k) {
        quad[k] = base[k];
        quad[k].x += dx;
        quad[k].y += dy;
    }
}

}  // namespace

BlurLayout makeBlurLayout(int width, int height, double radius)
{
    BlurLayout layout{};
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float u = static_cast<float>(w * 0.0078125 * radius);

    writeQuad(&layout.vertices[0], w, h, 0.0f, 0.0f);
    layout.weights[0] = 0.3f;
    layout.passCodes[0] = 0;
    for (int i = 1; i < kBlurQuads; ++i) {
        const QuadShift& shift = kShifts[i - 1];
        const float distance = u * static_cast<float>(shift.step);
        writeQuad(&layout.vertices[static_cast<std::size_t>(i * kBlurVerticesPerQuad)], w, h,
                  shift.dx * distance, shift.dy * distance);
        layout.weights[static_cast<std::size_t>(i)] = shift.weight;
        layout.passCodes[static_cast<std::size_t>(i)] = shift.passCode;
    }
    return layout;
}
