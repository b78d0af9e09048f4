/*
 * Checks the device-free geometry and texel helpers. The overlay builders return four vertices in
 * texture-coordinate order (0,0), (1,0), (0,1), (1,1), placed in pixels or in clip space.
 * packFillTexel turns four float components into one 32-bit texel, and writeFillTexels writes
 * those texels row by row at a given byte pitch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gfx/textures/fill_texels.h"
#include "gfx/textures/overlay_vertices.h"

namespace {

struct Corner {
    float x, y, u, v;
};

// Every overlay vertex must have z 0 and rhw 1; positions are compared with float tolerance,
// texture coordinates exactly.
void expectCorners(const std::array<OverlayVertex, 4>& vertices, const std::array<Corner, 4>& expected)
{
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(vertices[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(vertices[i].y, expected[i].y);
        EXPECT_EQ(vertices[i].z, 0.0f);
        EXPECT_EQ(vertices[i].rhw, 1.0f);
        EXPECT_EQ(vertices[i].u, expected[i].u);
        EXPECT_EQ(vertices[i].v, expected[i].v);
    }
}

}  // namespace

TEST(OverlayVertices, ScreenSizedOverlayIgnoresTheTextureSize)
{
    // The quad is always exactly 800 x 600 from the given corner, whatever the texture, so origin
    // (-10,5) gives a right edge of 790 and a bottom edge of 605.
    expectCorners(overlayVertices(0, 0, 800, 600), {{{0, 0, 0, 0}, {800, 0, 1, 0}, {0, 600, 0, 1}, {800, 600, 1, 1}}});
    expectCorners(overlayVertices(-10, 5, 800, 600),
                  {{{-10, 5, 0, 0}, {790, 5, 1, 0}, {-10, 605, 0, 1}, {790, 605, 1, 1}}});
}

TEST(OverlayVertices, ScaledOverlayIsPlacedInScreenFractions)
{
    // From these numbers the centre is the screen centre moved by a screen fraction and the size
    // is a fraction of the screen: centre (400 + 0.25 x 800, 300) = (600,300), size 400 x 300,
    // giving x 400 to 800 and y 150 to 450.
    expectCorners(scaledOverlayVertices(0.25f, 0, 0.5f, 0.5f, 800, 600),
                  {{{400, 150, 0, 0}, {800, 150, 1, 0}, {400, 450, 0, 1}, {800, 450, 1, 1}}});
    expectCorners(scaledOverlayVertices(0, 0, 1, 1, 800, 600),
                  {{{0, 0, 0, 0}, {800, 0, 1, 0}, {0, 600, 0, 1}, {800, 600, 1, 1}}});
    // The centre uses the integer half of an odd screen size.
    auto odd = scaledOverlayVertices(0, 0, 0, 0, 801, 601);
    EXPECT_EQ(odd[0].x, 400.0f);
    EXPECT_EQ(odd[0].y, 300.0f);
}

TEST(OverlayVertices, ShaderOverlayCoversClipSpace)
{
    auto vertices = shaderOverlayVertices();
    const float expected[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(vertices[i].x, expected[i][0]);
        EXPECT_EQ(vertices[i].y, expected[i][1]);
        EXPECT_EQ(vertices[i].z, expected[i][2]);
        EXPECT_EQ(vertices[i].u, expected[i][3]);
        EXPECT_EQ(vertices[i].v, expected[i][4]);
    }
}

// Component 0 goes to the low byte and component 3 to the high byte, each as the integer part of
// |c| x 255 clamped to 255: -0.5 gives 127 (0x7F) and 0.25 gives 63 (0x3F).
TEST(FillTexels, ComponentsPackLowToHighAndSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float components[4];
        uint32_t texel;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f, 0.0f}, 0x000000FFu},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0xFF000000u},
        {{-0.5f, 0.5f, 0.25f, 0.0f}, 0x003F7F7Fu},  // sign dropped, integer part of 127.5 and 63.75
        {{2.0f, -3.0f, 1e30f, nan}, 0x00FFFFFFu},   // beyond +-1 saturates, NaN gives 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(packFillTexel(c.components), c.texel);
}

TEST(FillTexels, WritesExactlyTheTexelsOfEachRowAtThePitch)
{
    // A 4 x 2 texture whose rows are 20 bytes apart (pitch 22 rounds down to 20).
    std::vector<float> values(4 * 2 * 4, 0.0f);
    values[4 * (1 * 4 + 3) + 0] = 1.0f;  // row 1, column 3, component 0
    // The buffer is filled with 0xAB, so any byte written outside a row's 16 texel bytes would
    // show, as would one past the last row.
    std::vector<uint8_t> bits(2 * 22 + 8, 0xAB);
    writeFillTexels(values.data(), 4, 2, bits.data(), 22);
    for (size_t i = 0; i < bits.size(); ++i) {
        bool row0 = i < 16, row1 = i >= 20 && i < 36;
        uint8_t expected = row0 || row1 ? 0 : 0xAB;
        // Row 1 starts at byte 20 and column 3 is 12 bytes into it; component 0 is the texel's low
        // byte, so that byte alone is 0xFF.
        if (i == 20 + 12)
            expected = 0xFF;
        EXPECT_EQ(bits[i], expected) << "byte " << i;
    }
}
