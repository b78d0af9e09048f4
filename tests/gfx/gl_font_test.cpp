// A font made by qxfont from DejaVu Sans, loaded by the font family and drawn
// on the GL device: the glyph's ink shows where its atlas has ink, and the
// background stays where the atlas is empty.
#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "database/database_filesystem.h"
#include "gfx/font_text_fixture.h"
#include "gfx/fonts/font_cache.h"
#include "gfx/fonts/font_drawing.h"
#include "gfx/fonts/glyph_quad.h"
#include "gfx/gl_gfx_fixture.h"
#include "gfx/qxfont_runner.h"
#include "gfx/render_state/camera.h"

using namespace font_fixture;

namespace {

// The atlas's alpha, read back from the PNG qxfont wrote.
struct AtlasAlpha {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;

    // True when every texel within one of (x, y) has this alpha.
    bool uniformAround(int x, int y, uint8_t value) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int tx = x + dx, ty = y + dy;
                if (tx < 0 || ty < 0 || tx >= width || ty >= height || alpha[size_t(ty * width + tx)] != value)
                    return false;
            }
        return true;
    }
};

AtlasAlpha readAtlas(const char* path)
{
    AtlasAlpha atlas;
    int channels = 0;
    unsigned char* rgba = stbi_load(path, &atlas.width, &atlas.height, &channels, 4);
    if (!rgba)
        return atlas;
    for (int i = 0; i < atlas.width * atlas.height; ++i)
        atlas.alpha.push_back(rgba[i * 4 + 3]);
    stbi_image_free(rgba);
    return atlas;
}

class GLFontTest : public GLTextureFixture {
protected:
    TemporaryFolder folder;
    QXDatabaseFilesystem database;

    void SetUp() override
    {
        GLTextureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        currentDatabase = &database;
    }
    void TearDown() override
    {
        currentDatabase = nullptr;
        GLTextureFixture::TearDown();
    }
};

}  // namespace

TEST_F(GLFontTest, AStringOfAQxfontFontShowsTheGlyphsInk)
{
    const std::string dejaVu = dejaVuSansPath();
    if (dejaVu.empty())
        GTEST_SKIP() << "DejaVuSans.ttf is missing (install fonts-dejavu-core)";
    const QxfontRun run = runQxfont({dejaVu, "sans.txt", "--size", "48", "--first", "32", "--last", "126"});
    ASSERT_EQ(run.status, 0) << run.err;
    const AtlasAlpha atlas = readAtlas("sans.png");
    ASSERT_GT(atlas.width, 0);

    FontHandle font = createFontFromFile("sans.txt");
    ASSERT_NE(font.object, nullptr);
    const TextureFont& loaded = *font.object;
    // 'F' has no symmetry, so a mirrored or upside-down glyph would not pass.
    const FontGlyph& glyph = loaded.glyphs['F'];
    ASSERT_EQ(glyph.present, 1);

    // Camera on -z looking at the origin; 4 x 4 world units fill the 64 x 64 screen.
    setCameraPos(D3DXVECTOR3(0, 0, -10));
    setCameraTarget(D3DXVECTOR3(0, 0, 0));
    setCameraUp(D3DXVECTOR3(0, 1, 0));
    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, 4.0f, 4.0f, 0.1f, 100.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    // Scaled so the glyph spans 3.2 units, its quad centred on the screen.
    const GlyphQuad quad = glyphQuad(loaded, glyph, {});
    ASSERT_TRUE(quad.drawable);
    const float hw = quad.vertices[1].x, bottom = quad.vertices[0].y, top = quad.vertices[2].y;
    const float scale = 3.2f / std::max(2.0f * hw, top - bottom);
    const D3DXVECTOR3 position(0.0f, scale * (bottom + top) / 2.0f, 0.0f);

    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    drawString(position, scale, "F", &font);
    device->EndScene();
    read();

    // Each pixel centre maps back to a texel of the glyph's rectangle in the atlas.
    const int w = glyph.width - loaded.padRight, h = glyph.height - loaded.padDown;
    int ink = 0, empty = 0, outside = 0;
    for (int y = 0; y < int(kSize); ++y) {
        for (int x = 0; x < int(kSize); ++x) {
            const float worldX = (x + 0.5f - 32.0f) / 16.0f, worldY = (32.0f - (y + 0.5f)) / 16.0f;
            const float localX = worldX / scale, localY = (position.y - worldY) / scale;
            const float across = (localX + hw) / (2.0f * hw), down = (localY - bottom) / (top - bottom);
            const Rgba pixel = at(x, y);
            if (across < -0.05f || across > 1.05f || down < -0.05f || down > 1.05f) {
                ++outside;
                EXPECT_TRUE(near(pixel, {0, 0, 0, 255}, 8)) << "outside the quad at " << x << ", " << y;
                continue;
            }
            const int tx = glyph.x + int(std::floor(across * float(w)));
            const int ty = glyph.y + int(std::floor(down * float(h)));
            if (atlas.uniformAround(tx, ty, 255)) {
                ++ink;
                EXPECT_TRUE(near(pixel, {255, 255, 255, 255}, 8)) << "ink at " << x << ", " << y;
            } else if (atlas.uniformAround(tx, ty, 0)) {
                ++empty;
                EXPECT_TRUE(near(pixel, {0, 0, 0, 255}, 8)) << "no ink at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(ink, 100);
    EXPECT_GT(empty, 100);
    EXPECT_GT(outside, 100);
}
