// The blur: its seventeen quads and the exact call sequence that blurs the
// frame into the first texture, on the recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/postprocess/blur_layout.h"
#include "gfx/postprocess/create_blur.h"
#include "gfx/postprocess/execute_post_process.h"
#include "gfx/render_state_fixture.h"
#include "gfx/textures/render_target_pool.h"
#include "gfx/textures/texture_create.h"
#include "script/runtime_values.h"

namespace {

using Lines = std::vector<std::string>;

TEST(BlurLayout, QuadsShiftByTheWidthDerivedDistances)
{
    const BlurLayout layout = makeBlurLayout(256, 128, 1.0);
    // u = 256 / 128 = 2, e = 4, f = 6; (shift x, shift y, weight, pass code) per quad.
    struct Expected {
        float dx, dy, weight;
        int passCode;
    };
    const Expected table[kBlurQuads] = {
        {0, 0, 0.3f, 0},     {4, 0, 0.6f, 0},    {-4, 0, 0.6f, 0},    {8, 0, 0.45f, -1}, {-8, 0, 0.45f, 0},
        {6, 0, 0.6f, -2},    {-6, 0, 0.6f, 0},   {12, 0, 0.45f, -2},  {-12, 0, 0.45f, 0}, {0, 4, 0.6f, -1},
        {0, -4, 0.6f, 0},    {0, 8, 0.45f, -2},  {0, -8, 0.45f, 0},   {0, 6, 0.6f, -2},  {0, -6, 0.6f, 0},
        {0, 12, 0.45f, -1},  {0, -12, 0.45f, 0},
    };
    const float corners[4][4] = {{0, 0, 0, 0}, {256, 0, 1, 0}, {0, 128, 0, 1}, {256, 128, 1, 1}};
    for (int i = 0; i < kBlurQuads; ++i) {
        SCOPED_TRACE("quad " + std::to_string(i));
        EXPECT_EQ(layout.weights[i], table[i].weight);
        EXPECT_EQ(layout.passCodes[i], table[i].passCode);
        for (int k = 0; k < 4; ++k) {
            const BlurVertex& v = layout.vertices[std::size_t(i * 4 + k)];
            EXPECT_EQ(v.x, corners[k][0] + table[i].dx);
            EXPECT_EQ(v.y, corners[k][1] + table[i].dy);
            EXPECT_EQ(v.u, corners[k][2]);
            EXPECT_EQ(v.v, corners[k][3]);
            EXPECT_EQ(v.z, 0.0f);
            EXPECT_EQ(v.rhw, 1.0f);
            EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
        }
    }
}

TEST(BlurLayout, TextureFactorKeepsTheAlphaByteInRange)
{
    EXPECT_EQ(blurTextureFactor(0.3f, 1.0f), 0x4C000000u);
    EXPECT_EQ(blurTextureFactor(0.6f, 1.0f), 0x99000000u);
    EXPECT_EQ(blurTextureFactor(0.45f, 1.0f), 0x72000000u);
    EXPECT_EQ(blurTextureFactor(0.6f, 2.0f), 0xFF000000u) << "held at 255 instead of wrapping";
    EXPECT_EQ(blurTextureFactor(0.6f, -1.0f), 0x00000000u);
}

class PostProcessTest : public RenderStateFixture {
protected:
    void SetUp() override
    {
        RenderStateFixture::SetUp();
        screenWidth = 800;
        screenHeight = 600;
    }
};

// The names the recording device gives an object in its log, taken from
// the call that first names it.
std::string argumentOf(const Lines& lines, std::size_t index, std::size_t argument)
{
    const std::string& line = lines.at(index);
    std::size_t begin = line.find('(') + 1;
    for (std::size_t a = 0; a < argument; ++a)
        begin = line.find(", ", begin) + 2;
    const std::size_t end = std::min(line.find(", ", begin), line.find(')', begin));
    return line.substr(begin, end - begin);
}

TEST_F(PostProcessTest, BlursTheFrameIntoTheFirstTextureWithTheExactCalls)
{
    PostProcessHandle blur = createBlur(256, 256, 1.0);
    TextureHandle first = createRenderTarget(256, 256);
    TextureHandle second = createRenderTarget(256, 256);
    recorder->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    recorder->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    const D3DRENDERSTATETYPE tracked[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                                          D3DRS_TEXTUREFACTOR};
    DWORD before[std::size(tracked)] = {};
    for (std::size_t k = 0; k < std::size(tracked); ++k)
        before[k] = renderState(tracked[k]);
    recorder->log().clear();
    executePostProcess(first, second, 1.0f, &blur);
    const Lines lines = recorder->log().lines();
    ASSERT_GT(lines.size(), 5u);

    const std::string secondSurface = argumentOf(lines, 1, 1);
    const std::string frame = argumentOf(lines, 3, 0);
    const std::string firstSurface = argumentOf(lines, 3, 2);
    const std::string firstTexture = argumentOf(lines, 4, 1);
    const std::string buffer = argumentOf(lines, 6, 1);
    ASSERT_NE(secondSurface, firstSurface);

    Lines expected = {
        "EndScene()", "SetRenderTarget(0, " + secondSurface + ")", "BeginScene()",
        "StretchRect(" + frame + ", {0 0 800 600}, " + firstSurface + ", null, 2)",
        "SetTexture(0, " + firstTexture + ")", "SetFVF(0x144)", "SetStreamSource(0, " + buffer + ", 0, 28)",
        "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)", "SetRenderState(D3DRS_SRCBLEND, 5)",
        "SetRenderState(D3DRS_DESTBLEND, 6)", "SetTextureStageState(0, D3DTSS_ALPHAOP, 2)",
        "SetTextureStageState(0, D3DTSS_ALPHAARG1, 3)", "SetTextureStageState(0, D3DTSS_RESULTARG, 1)",
        "SetSamplerState(0, D3DSAMP_MAGFILTER, 2)", "SetSamplerState(0, D3DSAMP_MINFILTER, 2)",
        "SetSamplerState(0, D3DSAMP_ADDRESSU, 3)", "SetSamplerState(0, D3DSAMP_ADDRESSV, 3)",
        "Clear(0, null, 0x1, 0x0, 0, 0)", "SetRenderState(D3DRS_TEXTUREFACTOR, 4294967295)",
        "SetRenderState(D3DRS_ZWRITEENABLE, 0)"};
    // Switches before quads 3 (to the first), 5, 7 (to the second), 9 (first),
    // 11, 13 (second) and 15 (first).
    const int switchTo[kBlurQuads] = {0, 0, 0, -1, 0, -2, 0, -2, 0, -1, 0, -2, 0, -2, 0, -1, 0};
    const DWORD factor[kBlurQuads] = {0x4C000000, 0x99000000, 0x99000000, 0x72000000, 0x72000000, 0x99000000,
                                      0x99000000, 0x72000000, 0x72000000, 0x99000000, 0x99000000, 0x72000000,
                                      0x72000000, 0x99000000, 0x99000000, 0x72000000, 0x72000000};
    std::string secondTexture;
    for (int i = 0; i < kBlurQuads; ++i) {
        if (switchTo[i] != 0) {
            const bool toFirst = switchTo[i] == -1;
            expected.push_back("EndScene()");
            expected.push_back("SetRenderTarget(0, " + (toFirst ? firstSurface : secondSurface) + ")");
            expected.push_back("BeginScene()");
            if (toFirst && secondTexture.empty())
                secondTexture = argumentOf(lines, expected.size(), 1);
            expected.push_back("SetTexture(0, " + (toFirst ? secondTexture : firstTexture) + ")");
        }
        expected.push_back("SetRenderState(D3DRS_TEXTUREFACTOR, " + std::to_string(factor[i]) + ")");
        expected.push_back("DrawPrimitive(5, " + std::to_string(4 * i) + ", 2)");
    }
    // The sampler states the scriplet had; the last switch went to the first
    // texture, so no final copy.
    for (const char* line : {"SetSamplerState(0, D3DSAMP_MAGFILTER, 3)", "SetSamplerState(0, D3DSAMP_MINFILTER, 1)",
                             "SetSamplerState(0, D3DSAMP_ADDRESSU, 2)", "SetSamplerState(0, D3DSAMP_ADDRESSV, 1)",
                             "EndScene()", "SetRenderState(D3DRS_ZWRITEENABLE, 1)"})
        expected.push_back(line);
    expected.push_back("SetRenderTarget(0, " + frame + ")");
    for (const char* line : {"BeginScene()", "SetTexture(0, null)"})
        expected.push_back(line);
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ(lines[k], expected[k]) << "call " << k;
    EXPECT_NE(secondTexture, firstTexture);

    // The pops put back every tracked state as it was.
    for (std::size_t k = 0; k < std::size(tracked); ++k)
        EXPECT_EQ(renderState(tracked[k]), before[k]) << tracked[k];
    DWORD alphaOp = 0;
    recorder->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
    EXPECT_EQ(alphaOp, DWORD(D3DTOP_SELECTARG1)) << "stage 0's default alpha operation";
    IDirect3DSurface9* target = nullptr;
    recorder->GetRenderTarget(0, &target);
    IDirect3DSurface9* backBuffer = nullptr;
    recorder->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    EXPECT_EQ(target, backBuffer);
    target->Release();
    backBuffer->Release();
}

TEST_F(PostProcessTest, ATableEndingOnTheSecondTextureEndsWithTheCopy)
{
    PostProcessHandle blur = createBlur(64, 64, 1.0);
    blur.object->passCodes[15] = kPassToSecond;
    TextureHandle first = createRenderTarget(64, 64);
    TextureHandle second = createRenderTarget(64, 64);
    recorder->log().clear();
    executePostProcess(first, second, 1.0f, &blur);
    const Lines copies = recorder->log().linesOf("StretchRect");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[1].find(", null, 0)"), std::string::npos) << copies[1];
}

TEST_F(PostProcessTest, EmptyHandlesDoNothing)
{
    PostProcessHandle blur = createBlur(64, 64, 1.0);
    PostProcessHandle emptyBlur;
    TextureHandle first = createRenderTarget(64, 64);
    TextureHandle second = createRenderTarget(64, 64);
    TextureHandle empty;
    recorder->log().clear();
    executePostProcess(first, second, 1.0f, &emptyBlur);
    executePostProcess(empty, second, 1.0f, &blur);
    executePostProcess(first, empty, 1.0f, &blur);
    EXPECT_TRUE(recorder->log().calls().empty()) << recorder->log().lines().front();
}

TEST_F(PostProcessTest, CreateBlurFillsAWriteOnlyBufferAndReservesACommonTarget)
{
    recorder->log().clear();
    PostProcessHandle blur = createBlur(256, 128, 1.0);
    ASSERT_NE(blur.object, nullptr);
    EXPECT_EQ(recorder->log().linesOf("CreateVertexBuffer").front(),
              "CreateVertexBuffer(1904, 0x8, 0x144, 0)");
    EXPECT_NE(blur.object->vertexBuffer, nullptr);
    EXPECT_EQ(blur.object->reservedTarget.object, getCommonRenderTarget(-1, 0, 256, 128).object);
    EXPECT_EQ(blur.object->weights[0], 0.3f);
    EXPECT_EQ(blur.object->passCodes[15], kPassToFirst);
}

}  // namespace
