// Matrix functions: hand-computed values and the properties they must keep.
#include "d3dx9/math_expect.h"

#include <cmath>

using qxtest::expectNear;
using qxtest::identityMatrix;
using qxtest::transformPoint;

namespace {

const float kHalfPi = D3DX_PI / 2.0f;

// Entries 1 to 16 in row order; because every entry differs, a transposed or wrongly indexed
// result shows at once.
D3DXMATRIX counting()
{
    return D3DXMATRIX(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
}

} // namespace

TEST(D3DXMatrix, MultiplyIsRowTimesColumnAndFirstAppliesFirst)
{
    D3DXMATRIX a = counting(), out;
    D3DXMatrixMultiply(&out, &a, &a);
    // Row 1 of a times column 1 of a: 1*1 + 2*5 + 3*9 + 4*13 = 90.
    EXPECT_FLOAT_EQ(out._11, 90.0f);
    EXPECT_FLOAT_EQ(out._12, 100.0f);
    EXPECT_FLOAT_EQ(out._14, 120.0f);
    // Row 4 times column 1: 13*1 + 14*5 + 15*9 + 16*13 = 426.
    EXPECT_FLOAT_EQ(out._41, 426.0f);
    EXPECT_FLOAT_EQ(out._42, 484.0f);
    EXPECT_FLOAT_EQ(out._44, 600.0f);

    D3DXMATRIX t, s;
    D3DXMatrixTranslation(&t, 1.0f, 2.0f, 3.0f);
    D3DXMatrixScaling(&s, 2.0f, 2.0f, 2.0f);
    D3DXMatrixMultiply(&out, &t, &s);   // translate, then scale
    // The origin is translated to (1, 2, 3) and then scaled by 2, giving (2, 4, 6).
    expectNear(transformPoint(D3DXVECTOR3(0, 0, 0), out), D3DXVECTOR3(2.0f, 4.0f, 6.0f));
    D3DXMatrixMultiply(&out, &s, &t);   // scale, then translate
    // (1, 1, 1) is scaled to (2, 2, 2) and then translated to (3, 4, 5).
    expectNear(transformPoint(D3DXVECTOR3(1, 1, 1), out), D3DXVECTOR3(3.0f, 4.0f, 5.0f));
    // operator* gives the same product as D3DXMatrixMultiply, in the same order.
    EXPECT_EQ(t * s, *D3DXMatrixMultiply(&out, &t, &s));

    // The output may alias either input.
    D3DXMATRIX alias = t;
    D3DXMatrixMultiply(&alias, &alias, &s);
    expectNear(alias, t * s);
}

TEST(D3DXMatrix, TransposeIdentityScalingTranslation)
{
    D3DXMATRIX a = counting(), out;
    D3DXMatrixTranspose(&out, &a);
    // out._12 takes a._21 = 5, out._41 takes a._14 = 4 and out._34 takes a._43 = 15.
    EXPECT_FLOAT_EQ(out._12, 5.0f);
    EXPECT_FLOAT_EQ(out._41, 4.0f);
    EXPECT_FLOAT_EQ(out._34, 15.0f);
    // Transposing in place, with input and output the same matrix, must give the same result as
    // into a separate matrix.
    D3DXMatrixTranspose(&a, &a);
    EXPECT_EQ(a, out);

    EXPECT_TRUE(D3DXMatrixIsIdentity(D3DXMatrixIdentity(&out)));
    D3DXMatrixScaling(&out, 2.0f, 3.0f, 4.0f);
    expectNear(out, D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
    D3DXMatrixTranslation(&out, 5.0f, 6.0f, 7.0f);
    // The translation sits in the bottom row because points are row vectors multiplied on the
    // left.
    expectNear(out, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1));
    EXPECT_FALSE(D3DXMatrixIsIdentity(&out));
}

TEST(D3DXMatrix, InverseOfKnownMatrixAndDeterminant)
{
    // Translate by (1, 2, 3), then scale by 2: undone by scaling by 0.5, then
    // translating by (-1, -2, -3).
    D3DXMATRIX m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1), inv;
    FLOAT det = 0.0f;
    ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &m), &inv);
    // The determinant is the product of the three diagonal scales: 2 * 2 * 2 = 8.
    EXPECT_FLOAT_EQ(det, 8.0f);
    // The bottom row is the old translation (2, 4, 6) times the inverse scale 0.5, negated.
    expectNear(inv, D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, -1, -2, -3, 1));
    EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&m), 8.0f);

    D3DXMATRIX diag(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&diag), 24.0f);
    // A swap of two rows flips the sign.
    D3DXMATRIX swapped(0, 3, 0, 0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&swapped), -24.0f);
}

TEST(D3DXMatrix, InverseTimesMatrixIsIdentity)
{
    D3DXMATRIX rotation, view, projection, composite, general(4, 7, 2, 3, 0, 5, 1, 1, 2, 1, 6, 0, 1, 3, 2, 8);
    D3DXVECTOR3 axis(1.0f, -2.0f, 0.5f), eye(3.0f, 4.0f, -5.0f), at(0.0f, 1.0f, 2.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixRotationAxis(&rotation, &axis, 0.7f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.9f, 1.5f, 0.5f, 50.0f);
    composite = rotation * view * projection;

    // The products are checked in both orders. The 1e-4 tolerance allows for rounding in the
    // composite, which chains three matrices including a perspective one.
    for (const D3DXMATRIX& m : {rotation, view, projection, composite, general}) {
        D3DXMATRIX inv;
        ASSERT_NE(D3DXMatrixInverse(&inv, nullptr, &m), nullptr);
        expectNear(inv * m, identityMatrix(), 1e-4f);
        expectNear(m * inv, identityMatrix(), 1e-4f);
    }
}

TEST(D3DXMatrix, SingularInverseLeavesOutputAndReportsZero)
{
    D3DXMATRIX singular = counting();   // rows in arithmetic progression
    D3DXMATRIX out = identityMatrix();
    FLOAT det = -1.0f;
    // A singular matrix gives a null return and a determinant of 0, and leaves out untouched: it
    // stays the identity it was set to.
    EXPECT_EQ(D3DXMatrixInverse(&out, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(out, identityMatrix());

    D3DXMATRIX zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Output and input are the same zero matrix here, and it still comes back unchanged.
    EXPECT_EQ(D3DXMatrixInverse(&zero, nullptr, &zero), nullptr);
    EXPECT_EQ(zero, D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(D3DXMatrix, AxisRotationsTurnTheAxesAsExpected)
{
    D3DXMATRIX m;
    // Each quarter turn, applied to a row vector.
    expectNear(transformPoint(D3DXVECTOR3(0, 1, 0), *D3DXMatrixRotationX(&m, kHalfPi)), D3DXVECTOR3(0, 0, 1));
    expectNear(transformPoint(D3DXVECTOR3(0, 0, 1), *D3DXMatrixRotationY(&m, kHalfPi)), D3DXVECTOR3(1, 0, 0));
    expectNear(transformPoint(D3DXVECTOR3(1, 0, 0), *D3DXMatrixRotationZ(&m, kHalfPi)), D3DXVECTOR3(0, 1, 0));

    D3DXMatrixRotationX(&m, 0.3f);
    // With row vectors, +sin in _23 is what sends y toward +z, matching the quarter turn checked
    // above.
    EXPECT_FLOAT_EQ(m._22, std::cos(0.3f));
    EXPECT_FLOAT_EQ(m._23, std::sin(0.3f));
    EXPECT_FLOAT_EQ(m._32, -std::sin(0.3f));
}

TEST(D3DXMatrix, RotationAxisMatchesAxisRotationsAndNormalisesTheAxis)
{
    struct Case {
        D3DXVECTOR3 axis;
        D3DXMATRIX* (*single)(D3DXMATRIX*, FLOAT);
    };
    const Case cases[] = {
        {D3DXVECTOR3(1, 0, 0), D3DXMatrixRotationX},
        {D3DXVECTOR3(0, 3, 0), D3DXMatrixRotationY},
        {D3DXVECTOR3(0, 0, 0.25f), D3DXMatrixRotationZ},
    };
    for (const Case& c : cases) {
        D3DXMATRIX byAxis, expected;
        D3DXMatrixRotationAxis(&byAxis, &c.axis, 0.8f);
        expectNear(byAxis, *c.single(&expected, 0.8f));
    }

    // A third of a turn about (1, 1, 1) cycles x to y to z.
    D3DXVECTOR3 diagonal(1, 1, 1);
    D3DXMATRIX m;
    // 120 degrees about the diagonal permutes the axes, so x lands exactly on y and y on z.
    D3DXMatrixRotationAxis(&m, &diagonal, 2.0f * D3DX_PI / 3.0f);
    expectNear(transformPoint(D3DXVECTOR3(1, 0, 0), m), D3DXVECTOR3(0, 1, 0));
    expectNear(transformPoint(D3DXVECTOR3(0, 1, 0), m), D3DXVECTOR3(0, 0, 1));
}

TEST(D3DXMatrix, RotationQuaternionMatchesAxisForm)
{
    // (x, y, z, w) = (0, 0, sin 45 degrees, cos 45 degrees) holds half of the quarter-turn angle,
    // which is what a quaternion stores.
    D3DXQUATERNION quarterZ(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    D3DXMATRIX fromQ, expected;
    expectNear(*D3DXMatrixRotationQuaternion(&fromQ, &quarterZ), *D3DXMatrixRotationZ(&expected, kHalfPi));

    D3DXVECTOR3 axis(2.0f, -1.0f, 0.5f);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, 1.1f);
    expectNear(*D3DXMatrixRotationQuaternion(&fromQ, &q), *D3DXMatrixRotationAxis(&expected, &axis, 1.1f));
}

TEST(D3DXMatrix, YawPitchRollAppliesRollThenPitchThenYaw)
{
    D3DXMATRIX m, expected;
    expectNear(*D3DXMatrixRotationYawPitchRoll(&m, kHalfPi, 0.0f, 0.0f), *D3DXMatrixRotationY(&expected, kHalfPi));
    expectNear(*D3DXMatrixRotationYawPitchRoll(&m, 0.0f, 0.0f, 0.4f), *D3DXMatrixRotationZ(&expected, 0.4f));

    // Pitch a quarter turn, then yaw a quarter turn.
    D3DXMatrixRotationYawPitchRoll(&m, kHalfPi, kHalfPi, 0.0f);
    // Pitch about x takes z to -y, and the yaw about y then leaves -y in place.
    expectNear(transformPoint(D3DXVECTOR3(0, 0, 1), m), D3DXVECTOR3(0, -1, 0));
    // Pitch leaves x alone, then yaw turns x to -z.
    expectNear(transformPoint(D3DXVECTOR3(1, 0, 0), m), D3DXVECTOR3(0, 0, -1));
    // Roll a quarter turn, then pitch a quarter turn: x goes to y, then to z.
    D3DXMatrixRotationYawPitchRoll(&m, 0.0f, kHalfPi, kHalfPi);
    expectNear(transformPoint(D3DXVECTOR3(1, 0, 0), m), D3DXVECTOR3(0, 0, 1));
}

TEST(D3DXMatrix, LookAtMapsEyeToOriginAndTargetOntoPositiveZ)
{
    struct Case {
        D3DXVECTOR3 eye, at, up;
    };
    const Case cases[] = {
        {D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(1, 2, 10), D3DXVECTOR3(0, 1, 0)},
        {D3DXVECTOR3(3, -2, 5), D3DXVECTOR3(-1, 4, 0), D3DXVECTOR3(0, 1, 0)},
        {D3DXVECTOR3(0, 10, 0), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &c.eye, &c.at, &c.up);
        D3DXVECTOR3 toTarget = c.at - c.eye;
        expectNear(transformPoint(c.eye, view), D3DXVECTOR3(0, 0, 0));
        // The target lies straight ahead, at its distance from the eye; the tolerance is looser
        // because that length comes from a square root.
        expectNear(transformPoint(c.at, view), D3DXVECTOR3(0, 0, D3DXVec3Length(&toTarget)), 1e-4f);
        // The up vector stays above the horizon.
        D3DXVECTOR3 upInView;
        D3DXVec3TransformNormal(&upInView, &c.up, &view);
        EXPECT_GT(upInView.y, 0.0f);
        // The up vector keeps no sideways part, so it stays in the view's y-z plane.
        EXPECT_NEAR(upInView.x, 0.0f, 1e-5f);
    }

    // Looking down +z from (1, 2, 3) is a plain translation.
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &cases[0].eye, &cases[0].at, &cases[0].up);
    expectNear(view, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1));
}

TEST(D3DXMatrix, PerspectiveFovMapsNearAndFarToDepthZeroAndOne)
{
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, kHalfPi, 2.0f, 1.0f, 11.0f);
    // With a 90-degree field of view, y scales by cot(45 degrees) = 1 and x by 1 / aspect = 0.5. z
    // maps by far / (far - near) = 11 / 10 = 1.1 with offset -near * far / (far - near) = -1.1,
    // and _34 = 1 copies view z into w.
    expectNear(p, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0));
    // At z = 1 the result is 1.1 - 1.1 = 0 over w = 1; at z = 11 it is 12.1 - 1.1 = 11 over w =
    // 11, which gives 1.
    EXPECT_NEAR(transformPoint(D3DXVECTOR3(0, 0, 1), p).z, 0.0f, 1e-6f);
    EXPECT_NEAR(transformPoint(D3DXVECTOR3(0, 0, 11), p).z, 1.0f, 1e-6f);
    // The top edge of the 90-degree view maps to y = 1.
    EXPECT_NEAR(transformPoint(D3DXVECTOR3(0, 5, 5), p).y, 1.0f, 1e-6f);

    D3DXMatrixOrthoLH(&p, 4.0f, 2.0f, 1.0f, 3.0f);
    // Width 4 and height 2 make x / 2 and y / 1; depth maps as (z - 1) / (3 - 1), so z = 3 gives 1
    // and z = 1 gives 0.
    expectNear(transformPoint(D3DXVECTOR3(2, 1, 3), p), D3DXVECTOR3(1, 1, 1));
    expectNear(transformPoint(D3DXVECTOR3(-2, -1, 1), p), D3DXVECTOR3(-1, -1, 0));
}
