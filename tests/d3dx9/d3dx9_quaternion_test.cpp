// Quaternion functions: hand-computed values and agreement with the matrix forms.
#include "d3dx9/math_expect.h"

#include <cmath>

using qxtest::expectNear;

namespace {

const float kRootHalf = std::sqrt(0.5f);

// The tests compare rotation matrices because q and -q stand for the same rotation and only the
// matrix is unique.
D3DXMATRIX matrixOf(const D3DXQUATERNION& q)
{
    D3DXMATRIX m;
    return *D3DXMatrixRotationQuaternion(&m, &q);
}

} // namespace

TEST(D3DXQuaternion, MultiplyAppliesFirstThenSecond)
{
    // D3DX order: Multiply(q1, q2) is the Hamilton product q2 q1, so with
    // q1 = j and q2 = i it is i j = k.
    D3DXQUATERNION i(1, 0, 0, 0), j(0, 1, 0, 0), out;
    expectNear(*D3DXQuaternionMultiply(&out, &j, &i), D3DXQUATERNION(0, 0, 1, 0));
    // Swapping the arguments gives j i = -k.
    expectNear(*D3DXQuaternionMultiply(&out, &i, &j), D3DXQUATERNION(0, 0, -1, 0));

    D3DXQUATERNION qx, qy;
    D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0);
    D3DXQuaternionRotationAxis(&qx, &xAxis, 0.6f);
    D3DXQuaternionRotationAxis(&qy, &yAxis, -1.3f);
    D3DXQuaternionMultiply(&out, &qx, &qy);
    // The quaternion product follows the matrix order: the first argument's rotation is applied
    // first.
    expectNear(matrixOf(out), matrixOf(qx) * matrixOf(qy));
    // operator* uses the same argument order as D3DXQuaternionMultiply.
    expectNear(qx * qy, out);
}

TEST(D3DXQuaternion, NormalizeConjugateInverse)
{
    D3DXQUATERNION q(0, 3, 0, 4), out;
    // The length of (0, 3, 0, 4) is 5, so the result is (0, 0.6, 0, 0.8).
    expectNear(*D3DXQuaternionNormalize(&out, &q), D3DXQUATERNION(0, 0.6f, 0, 0.8f));
    D3DXQUATERNION zero(0, 0, 0, 0);
    // The zero quaternion stays zero under both Normalize and Inverse instead of turning into NaN.
    expectNear(*D3DXQuaternionNormalize(&out, &zero), zero);
    expectNear(*D3DXQuaternionInverse(&out, &zero), zero);

    D3DXQUATERNION general(1, 2, 3, 4);
    expectNear(*D3DXQuaternionConjugate(&out, &general), D3DXQUATERNION(-1, -2, -3, 4));
    // The inverse is the conjugate over the squared length: 1 + 4 + 9 + 16 = 30.
    expectNear(*D3DXQuaternionInverse(&out, &general), D3DXQUATERNION(-1, -2, -3, 4) / 30.0f);
    D3DXQUATERNION product;
    D3DXQuaternionMultiply(&product, &general, &out);
    expectNear(product, D3DXQUATERNION(0, 0, 0, 1));
    EXPECT_TRUE(D3DXQuaternionIsIdentity(D3DXQuaternionIdentity(&out)));
}

TEST(D3DXQuaternion, RotationAxisAndToAxisAngle)
{
    D3DXVECTOR3 axis(0, 0, 2);
    D3DXQUATERNION q;
    // The axis (0, 0, 2) is normalised first; a half angle of 45 degrees gives root-half in both z
    // and w.
    expectNear(*D3DXQuaternionRotationAxis(&q, &axis, D3DX_PI / 2.0f), D3DXQUATERNION(0, 0, kRootHalf, kRootHalf));

    D3DXVECTOR3 yAxis(0, 1, 0), outAxis;
    FLOAT angle = 0.0f;
    D3DXQuaternionRotationAxis(&q, &yAxis, 1.2f);
    D3DXQuaternionToAxisAngle(&q, &outAxis, &angle);
    EXPECT_NEAR(angle, 1.2f, 1e-5f);
    // The returned axis is the raw vector part, sin(half angle) times the unit axis, and is not
    // normalised: sin(0.6) here.
    expectNear(outAxis, D3DXVECTOR3(0, std::sin(0.6f), 0));

    // w a rounding step above 1 still gives a number.
    D3DXQUATERNION overshoot(0, 0, 0, std::nextafter(1.0f, 2.0f));
    // A w just above 1 lies outside the domain of acos, and the angle must still come out as 0. A
    // null axis pointer is accepted.
    D3DXQuaternionToAxisAngle(&overshoot, nullptr, &angle);
    EXPECT_EQ(angle, 0.0f);
}

TEST(D3DXQuaternion, RotationMatrixRoundTripsEveryBranch)
{
    // Rotations whose matrices take each branch of the extraction: positive
    // trace, and half turns about x, y and z.
    struct Case {
        D3DXVECTOR3 axis;
        float angle;
    };
    // The half turns give trace -1 and push the extraction into its x, y and z branches. The
    // near-half turns about mostly-x and mostly-z axes reach those branches with mixed components.
    const Case cases[] = {
        {D3DXVECTOR3(1, 2, 3), 0.5f},
        {D3DXVECTOR3(1, 0, 0), D3DX_PI},
        {D3DXVECTOR3(0, 1, 0), D3DX_PI},
        {D3DXVECTOR3(0, 0, 1), D3DX_PI},
        {D3DXVECTOR3(1, 0.2f, -0.1f), 3.0f},
        {D3DXVECTOR3(-0.1f, 0.3f, 1), 2.9f},
    };
    for (const Case& c : cases) {
        D3DXMATRIX m;
        D3DXMatrixRotationAxis(&m, &c.axis, c.angle);
        D3DXQUATERNION q;
        D3DXQuaternionRotationMatrix(&q, &m);
        // Whatever branch is taken, the result has unit length.
        EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, 1e-5f);
        expectNear(matrixOf(q), m);
    }

    D3DXMATRIX quarterZ;
    D3DXMatrixRotationZ(&quarterZ, D3DX_PI / 2.0f);
    D3DXQUATERNION q;
    // For this quarter turn the expected quaternion has positive w.
    expectNear(*D3DXQuaternionRotationMatrix(&q, &quarterZ), D3DXQUATERNION(0, 0, kRootHalf, kRootHalf));
}

TEST(D3DXQuaternion, YawPitchRollMatchesMatrixForm)
{
    // The single-angle rows check each axis on its own; the mixed rows check the order in which
    // they combine.
    const float angles[][3] = {{0.3f, 0, 0}, {0, 0.3f, 0}, {0, 0, 0.3f}, {0.4f, -1.1f, 2.0f}, {3.0f, 0.2f, -0.7f}};
    for (const auto& a : angles) {
        D3DXQUATERNION q;
        D3DXMATRIX expected;
        D3DXQuaternionRotationYawPitchRoll(&q, a[0], a[1], a[2]);
        D3DXMatrixRotationYawPitchRoll(&expected, a[0], a[1], a[2]);
        expectNear(matrixOf(q), expected);
    }
}

TEST(D3DXQuaternion, SlerpEndpointsMidpointAndShorterArc)
{
    D3DXQUATERNION identity(0, 0, 0, 1), quarterZ(0, 0, kRootHalf, kRootHalf), out;
    expectNear(*D3DXQuaternionSlerp(&out, &identity, &quarterZ, 0.0f), identity);
    expectNear(*D3DXQuaternionSlerp(&out, &identity, &quarterZ, 1.0f), quarterZ);
    D3DXQUATERNION eighthZ(0, 0, std::sin(D3DX_PI / 8.0f), std::cos(D3DX_PI / 8.0f));
    // Halfway between no turn and a quarter turn about z is an eighth turn: sin(22.5 degrees) in z
    // and cos(22.5 degrees) in w.
    expectNear(*D3DXQuaternionSlerp(&out, &identity, &quarterZ, 0.5f), eighthZ);
    EXPECT_NEAR(D3DXQuaternionLength(D3DXQuaternionSlerp(&out, &identity, &quarterZ, 0.3f)), 1.0f, 1e-5f);

    // -quarterZ is the same rotation: the interpolation takes the short way.
    D3DXQUATERNION negated = -quarterZ;
    // The dot product of identity and negated is -root-half. The slerp flips one input so it takes
    // the short arc, and the result is compared as a matrix because its sign can differ.
    D3DXQuaternionSlerp(&out, &identity, &negated, 0.5f);
    expectNear(matrixOf(out), matrixOf(eighthZ));
    expectNear(matrixOf(*D3DXQuaternionSlerp(&out, &identity, &negated, 1.0f)), matrixOf(quarterZ));

    // Nearly equal quaternions interpolate without dividing by a vanishing sine.
    D3DXQUATERNION close(0, 0, 1e-4f, 1.0f);
    D3DXQuaternionSlerp(&out, &identity, &close, 0.5f);
    // The true halfway angle is tiny, so z is about half of 1e-4.
    EXPECT_NEAR(out.z, 0.5e-4f, 1e-7f);
}
