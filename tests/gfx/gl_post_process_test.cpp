// The blur on the GL device: a white square on black, blurred into the first
// texture, against the same seventeen blends computed on the processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "gfx/gl_gfx_fixture.h"
#include "gfx/postprocess/blur_layout.h"
#include "gfx/postprocess/create_blur.h"
#include "gfx/postprocess/execute_post_process.h"
#include "gfx/textures/texture_create.h"

namespace {

constexpr int N = 64;  // the fixture's back buffer
using Image = std::array<float, N * N>;

float& texel(Image& image, int x, int y)
{
    return image[std::size_t(y * N + x)];
}

// Bilinear sample of the texel-space point (x, y), clamped at the edges.
float sample(const Image& image, float x, float y)
{
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - float(x0), ay = fy - float(y0);
    auto at = [&](int u, int v) {
        return image[std::size_t(std::clamp(v, 0, N - 1) * N + std::clamp(u, 0, N - 1))];
    };
    return (at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax) * (1 - ay) +
           (at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax) * ay;
}

// The blur as its quads draw it: each pixel whose centre the shifted quad
// covers blends the source, read at that pixel less the shift, with the
// target, alpha being the quad's texture factor; 8-bit results per pass.
Image blurOnTheProcessor(const Image& frame, const BlurLayout& layout, float strength)
{
    Image first = frame;
    Image second{};
    Image* target = &second;
    const Image* source = &first;
    for (int i = 0; i < kBlurQuads; ++i) {
        if (layout.passCodes[i] == kPassToFirst) {
            target = &first;
            source = &second;
        } else if (layout.passCodes[i] == kPassToSecond) {
            target = &second;
            source = &first;
        }
        const float alpha = float(blurTextureFactor(layout.weights[i], strength) >> 24) / 255.0f;
        const float sx = layout.vertices[std::size_t(i * 4)].x, sy = layout.vertices[std::size_t(i * 4)].y;
        Image next = *target;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                if (float(x) < sx || float(x) >= sx + N || float(y) < sy || float(y) >= sy + N)
                    continue;
                const float s = sample(*source, float(x) - sx, float(y) - sy);
                texel(next, x, y) = std::round(s * alpha + texel(*target, x, y) * (1 - alpha));
            }
        *target = next;
    }
    if (target == &second)
        first = second;
    return first;
}

using GLPostProcessTest = GLTextureFixture;

TEST_F(GLPostProcessTest, BlurOfAWhiteSquareMatchesTheBlendsOnTheProcessor)
{
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(int(kSize), N);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    drawRect(24, 24, 40, 40, 0xFFFFFFFF);
    textureOp_null();

    PostProcessHandle blur = createBlur(N, N, 2.0);  // u = 1: shifts of 2, 3, 4 and 6 pixels
    TextureHandle first = createRenderTarget(N, N);
    TextureHandle second = createRenderTarget(N, N);
    executePostProcess(first, second, 1.0f, &blur);

    // Show the first texture texel for texel and read it back.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    drawTextured(first.object, -0.5f, -0.5f, N - 0.5f, N - 0.5f);
    device->EndScene();
    read();

    Image frame{};
    for (int y = 24; y < 40; ++y)
        for (int x = 24; x < 40; ++x)
            texel(frame, x, y) = 255.0f;
    const Image expected = blurOnTheProcessor(frame, makeBlurLayout(N, N, 2.0), 1.0f);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const int want = int(expected[std::size_t(y * N + x)]);
            ASSERT_TRUE(near(at(x, y), Rgba{want, want, want, 255}, 6)) << "at " << x << ", " << y;
        }
    EXPECT_GT(at(22, 32).r, 10) << "the blur spreads past the square's edge";
    EXPECT_LT(at(32, 32).r, 250) << "and darkens its inside a little";
}

}  // namespace
