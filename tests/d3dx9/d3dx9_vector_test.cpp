// Vector functions against hand-computed values.
#include "d3dx9/math_expect.h"

using qxtest::expectNear;

TEST(D3DXVector, LengthDotAndCross)
{
    D3DXVECTOR3 v(3.0f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 5.0f);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&v), 25.0f);

    D3DXVECTOR3 a(1.0f, 2.0f, 3.0f), b(4.0f, 5.0f, 6.0f), out;
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 32.0f);
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    expectNear(*D3DXVec3Cross(&out, &a, &b), D3DXVECTOR3(-3.0f, 6.0f, -3.0f));

    D3DXVECTOR3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f);
    expectNear(*D3DXVec3Cross(&out, &x, &y), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    // The output may alias an input.
    D3DXVec3Cross(&a, &a, &b);
    expectNear(a, D3DXVECTOR3(-3.0f, 6.0f, -3.0f));
}

TEST(D3DXVector, NormalizeScalesToUnitLengthAndKeepsZero)
{
    D3DXVECTOR3 v(3.0f, 0.0f, 4.0f), out;
    expectNear(*D3DXVec3Normalize(&out, &v), D3DXVECTOR3(0.6f, 0.0f, 0.8f));
    D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    // A zero-length vector normalises to zero, not to NaN.
    expectNear(*D3DXVec3Normalize(&out, &zero), zero);

    D3DXVECTOR2 v2(0.0f, -2.0f), out2;
    D3DXVec2Normalize(&out2, &v2);
    EXPECT_FLOAT_EQ(out2.y, -1.0f);
    D3DXVECTOR4 v4(1.0f, 1.0f, 1.0f, 1.0f), out4;
    // (1, 1, 1, 1) has length 2, so each component halves.
    expectNear(*D3DXVec4Normalize(&out4, &v4), D3DXVECTOR4(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(D3DXVector, DivisionMultipliesByReciprocal)
{
    D3DXVECTOR3 v(1.0f, 2.0f, 3.0f);
    D3DXVECTOR3 q = v / 4.0f;
    // A quarter is exact as a reciprocal, so exact equality holds.
    EXPECT_EQ(q, D3DXVECTOR3(0.25f, 0.5f, 0.75f));
    D3DXVECTOR3 seven = D3DXVECTOR3(1.0f, 1.0f, 1.0f) / 7.0f;
    const float inv = 1.0f / 7.0f;
    // 1/7 is not exact in float, so only multiplying by the stored reciprocal gives bit-for-bit
    // the same x; exact equality checks that.
    EXPECT_EQ(seven.x, 1.0f * inv);
}

TEST(D3DXVector, LerpAndHermite)
{
    D3DXVECTOR3 a(0.0f, 0.0f, 0.0f), b(2.0f, 4.0f, 6.0f), out;
    expectNear(*D3DXVec3Lerp(&out, &a, &b, 0.25f), D3DXVECTOR3(0.5f, 1.0f, 1.5f));

    D3DXVECTOR3 v1(0.0f, 0.0f, 0.0f), t1(0.0f, 1.0f, 0.0f), v2(1.0f, 0.0f, 0.0f), t2(0.0f, 0.0f, 2.0f);
    expectNear(*D3DXVec3Hermite(&out, &v1, &t1, &v2, &t2, 0.0f), v1);
    expectNear(*D3DXVec3Hermite(&out, &v1, &t1, &v2, &t2, 1.0f), v2);
    // s = 0.5: weights 0.5, 0.125, 0.5, -0.125.
    expectNear(*D3DXVec3Hermite(&out, &v1, &t1, &v2, &t2, 0.5f), D3DXVECTOR3(0.5f, 0.125f, -0.25f));
    // The slope at the ends is the tangent: a small step from s = 0 moves along t1.
    D3DXVECTOR3 early;
    D3DXVec3Hermite(&early, &v1, &t1, &v2, &t2, 1e-3f);
    // y over s is about t1.y = 1 for a small s; the loose tolerance allows for the curvature over
    // that step.
    EXPECT_NEAR(early.y / 1e-3f, 1.0f, 1e-2f);
}

TEST(D3DXVector, TransformCoordNormalAndFull)
{
    // Scale by (2, 3, 4), translate by (1, 2, 3), and w = 2 for every point.
    D3DXMATRIX m(2, 0, 0, 0,
                 0, 3, 0, 0,
                 0, 0, 4, 0,
                 1, 2, 3, 2);
    D3DXVECTOR3 p(1.0f, 1.0f, 1.0f), out;
    D3DXVECTOR4 full;
    // With w = 1 the point goes to (2 + 1, 3 + 2, 4 + 3) and the last column gives w = 2.
    expectNear(*D3DXVec3Transform(&full, &p, &m), D3DXVECTOR4(3.0f, 5.0f, 7.0f, 2.0f));
    // TransformCoord divides by that w of 2.
    expectNear(*D3DXVec3TransformCoord(&out, &p, &m), D3DXVECTOR3(1.5f, 2.5f, 3.5f));
    // TransformNormal ignores the bottom row, so it only scales.
    expectNear(*D3DXVec3TransformNormal(&out, &p, &m), D3DXVECTOR3(2.0f, 3.0f, 4.0f));

    D3DXVECTOR4 v4(1.0f, 1.0f, 1.0f, 0.0f);
    // An input w of 0 drops the translation and leaves w at 0.
    expectNear(*D3DXVec4Transform(&full, &v4, &m), D3DXVECTOR4(2.0f, 3.0f, 4.0f, 0.0f));
}

TEST(D3DXColor, ConvertsToAndFromArgb)
{
    // ARGB order: alpha 0xFF, red 0x80 = 128, green 0x40 = 64, blue 0x00.
    D3DXCOLOR c(0xFF804000u);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_EQ(static_cast<DWORD>(c), 0xFF804000u);
    // Out-of-range channels clamp.
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(2.0f, -1.0f, 0.5f, 0.0f)), 0x00FF0080u);

    D3DXCOLOR black(0.0f, 0.0f, 0.0f, 0.0f), white(1.0f, 1.0f, 1.0f, 1.0f), out;
    D3DXColorLerp(&out, &black, &white, 0.25f);
    // A quarter of the way from black to white is 0.25 in every channel.
    EXPECT_FLOAT_EQ(out.g, 0.25f);
}
