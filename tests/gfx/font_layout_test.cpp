// Glyph quads and where the glyphs of a text go: along a line, as one
// character, and around a circle.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/fonts/font_layout.h"

namespace {

// A 32-pixel font on a 256 x 128 atlas whose glyphs are 16 x 20 with a
// y offset of 4, each at its own place in the atlas.
TextureFont testFont(int padRight = 0, int padDown = 0)
{
    TextureFont font;
    font.size = 32;
    font.scaleW = 256;
    font.scaleH = 128;
    font.padRight = padRight;
    font.padDown = padDown;
    for (int code : {int('A'), int('B'), int('^'), 233, 0}) {
        FontGlyph& g = font.glyphs[size_t(code)];
        g = {1, code % 8 * 32, code % 4 * 32, 16 + padRight, 20 + padDown, 0, 4, 16};
    }
    return font;
}

void expectVertex(const FontVertex& v, float x, float y, float u, float t)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, t);
}

}  // namespace

TEST(GlyphQuad, PlacesTheGlyphByItsSizeAndOffsetWithItsAtlasRectangle)
{
    const TextureFont font = testFont();
    FontGlyph glyph = {1, 64, 32, 16, 20, 0, 4, 16};
    // hw = 0.5, hh = 0.625, yo = 28: bottom -1.5, top -0.25.
    GlyphQuad quad = glyphQuad(font, glyph, {});
    ASSERT_TRUE(quad.drawable);
    EXPECT_FLOAT_EQ(quad.width, 1.0f);
    const float sL = 0.25f, sR = 0.3125f, tT = 0.25f, tB = 0.25f + 20.0f / 128.0f;
    expectVertex(quad.vertices[0], -0.5f, -1.5f, sL, tT);
    expectVertex(quad.vertices[1], 0.5f, -1.5f, sR, tT);
    expectVertex(quad.vertices[2], -0.5f, -0.25f, sL, tB);
    expectVertex(quad.vertices[3], 0.5f, -0.25f, sR, tB);

    // A single character starts at x = 0; the pen is added after the turn.
    GlyphPlacement placement;
    placement.centred = true;
    placement.angle = float(M_PI / 2);
    placement.penX = 10.0f;
    placement.penY = 20.0f;
    quad = glyphQuad(font, glyph, placement);
    EXPECT_NEAR(quad.vertices[1].x, 10.0f + 1.5f, 1e-5f);  // (1, -1.5) turned by 90 degrees is (1.5, 1)
    EXPECT_NEAR(quad.vertices[1].y, 20.0f + 1.0f, 1e-5f);
    EXPECT_NEAR(quad.vertices[2].x, 10.0f + 0.25f, 1e-5f);  // (0, -0.25) becomes (0.25, 0)
    EXPECT_NEAR(quad.vertices[2].y, 20.0f, 1e-5f);
}

TEST(GlyphQuad, PaddingIsTakenOffTheRightAndTheBottom)
{
    const TextureFont font = testFont(2, 4);
    // w = 16, h = 20, yo = 32 - 4 - 4 = 24: bottom -(24 + 20) / 32, top (20 - 24) / 32.
    const GlyphQuad quad = glyphQuad(font, {1, 0, 0, 18, 24, 0, 4, 16}, {});
    ASSERT_TRUE(quad.drawable);
    EXPECT_FLOAT_EQ(quad.width, 1.0f);
    expectVertex(quad.vertices[0], -0.5f, -1.375f, 0.0f, 0.0f);
    expectVertex(quad.vertices[3], 0.5f, -0.125f, 16.0f / 256.0f, 20.0f / 128.0f);
}

TEST(GlyphQuad, AGlyphWithoutHeightIsNotDrawnButKeepsItsWidth)
{
    const TextureFont font = testFont(0, 3);
    const GlyphQuad flat = glyphQuad(font, {1, 0, 0, 16, 3, 0, 4, 16}, {});
    EXPECT_FALSE(flat.drawable);
    EXPECT_FLOAT_EQ(flat.width, 1.0f);
    for (const FontVertex& v : flat.vertices)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v));

    TextureFont sizeless = testFont();
    sizeless.size = 0;
    const GlyphQuad none = glyphQuad(sizeless, sizeless.glyphs['A'], {});
    EXPECT_FALSE(none.drawable);
    EXPECT_EQ(none.width, 0.0f);
}

TEST(FontLayout, StringsAdvanceByTheirGlyphsAndBreakLinesAtACaret)
{
    const TextureFont font = testFont();
    // 'C' has no glyph: 0.3. '^' has one: a new line 2.0 down. 0xE9 is glyph 233.
    const std::vector<PlacedGlyph> placed = stringLayout(font, "AB C^A\xE9");
    ASSERT_EQ(placed.size(), 4u);
    const struct {
        unsigned char code;
        float x, y;
    } expected[] = {{'A', 0.0f, 0.0f}, {'B', 1.2f, 0.0f}, {'A', 0.0f, 2.0f}, {233, 1.2f, 2.0f}};
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed[i].code, expected[i].code);
        EXPECT_FLOAT_EQ(placed[i].placement.penX, expected[i].x);
        EXPECT_FLOAT_EQ(placed[i].placement.penY, expected[i].y);
        EXPECT_FALSE(placed[i].placement.centred);
        EXPECT_FLOAT_EQ(placed[i].quad.vertices[0].x, expected[i].x - 0.5f);
    }
    // Glyph 233's own rectangle: x = 233 % 8 * 32 = 32 texels.
    EXPECT_FLOAT_EQ(placed[3].quad.vertices[0].u, 32.0f / 256.0f);

    // Without a caret glyph, '^' is an absent glyph like any other.
    TextureFont noCaret = testFont();
    noCaret.glyphs['^'].present = 0;
    const std::vector<PlacedGlyph> flat = stringLayout(noCaret, "A^B");
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_FLOAT_EQ(flat[1].placement.penX, 1.5f);
    EXPECT_FLOAT_EQ(flat[1].placement.penY, 0.0f);
}

TEST(FontLayout, ACharacterIsTheFirstByteOrTheZeroGlyph)
{
    TextureFont font = testFont();
    std::vector<PlacedGlyph> placed = characterLayout(font, "\xE9" "A");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].code, 233);
    EXPECT_TRUE(placed[0].placement.centred);
    EXPECT_FLOAT_EQ(placed[0].quad.vertices[0].x, 0.0f);
    EXPECT_FLOAT_EQ(placed[0].quad.vertices[1].x, 1.0f);
    placed = characterLayout(font, "");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].code, 0);
    font.glyphs[0].present = 0;
    EXPECT_TRUE(characterLayout(font, "").empty());
    EXPECT_TRUE(characterLayout(font, "C").empty());
}

TEST(FontLayout, CircleTextFollowsTheCircleAndStopsAfterAboutOneTurn)
{
    const TextureFont font = testFont();
    const float start = 0.5f;
    // Reach 1 (radius equal to scale): each glyph of width 1 turns atan2(1.2, 1).
    const std::vector<PlacedGlyph> placed = circleLayout(font, 1.0f, start, std::string(20, 'A'));
    const float step = std::atan2(1.2f, 1.0f);
    ASSERT_EQ(placed.size(), size_t(std::floor(6.2f / step)) + 1);
    ASSERT_EQ(placed.size(), 8u);
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        const GlyphPlacement& p = placed[i].placement;
        EXPECT_NEAR(p.angle, start + float(i) * step, 1e-5f);
        EXPECT_LT(p.angle, start + 6.2f);
        EXPECT_NEAR(std::hypot(p.penX, p.penY), 1.0f, 1e-5f) << "on the unit circle";
        EXPECT_NEAR(p.penX, std::sin(p.angle), 1e-5f);
        EXPECT_NEAR(p.penY, -std::cos(p.angle), 1e-5f);
    }

    // Absent glyphs turn by atan2(0.84, reach); a caret glyph not at all.
    const std::vector<PlacedGlyph> gaps = circleLayout(font, 2.0f, 0.0f, "A C^A");
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_NEAR(gaps[1].placement.angle, std::atan2(1.2f, 2.0f) + 2 * std::atan2(0.84f, 2.0f), 1e-5f);
}
