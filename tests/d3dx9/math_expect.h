/*
 * Gives tests tolerance-based equality checks for D3DX vectors, quaternions and matrices, plus
 * helpers that build an identity matrix and transform a point. Each check runs one EXPECT_NEAR per
 * component instead of stopping at the first mismatch, so a failure reports every differing
 * component. Matrix failures also name the element that differs.
 */
#pragma once
// Near-equality checks for the D3DX math types, reporting every component.

#include <gtest/gtest.h>

#include "platform/d3dx9/math/d3dx9math.h"

namespace qxtest {

// This is an absolute tolerance, not a relative one, so it suits values near unit size. Large
// coordinates may need an explicit tol.
inline constexpr float kMathTolerance = 1e-5f;

inline void expectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tol = kMathTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void expectNear(const D3DXVECTOR4& actual, const D3DXVECTOR4& expected, float tol = kMathTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
    EXPECT_NEAR(actual.w, expected.w, tol);
}

inline void expectNear(const D3DXQUATERNION& actual, const D3DXQUATERNION& expected, float tol = kMathTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
    EXPECT_NEAR(actual.w, expected.w, tol);
}

inline void expectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tol = kMathTolerance)
{
    // The label counts rows and columns from one, so a mismatch in m[3][0] is reported as element
    // _41.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tol) << "element _" << r + 1 << c + 1;
}

inline D3DXMATRIX identityMatrix()
{
    D3DXMATRIX m;
    // D3DXMatrixIdentity fills m and returns its address; dereferencing that address returns the
    // filled matrix by value.
    return *D3DXMatrixIdentity(&m);
}

// Where a point lands under m, with the division by w.
inline D3DXVECTOR3 transformPoint(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    return *D3DXVec3TransformCoord(&out, &p, &m);
}

} // namespace qxtest
