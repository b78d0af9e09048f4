// Matrix functions of the D3DX math library (row vectors, left-handed).
#include "platform/d3dx9/math/d3dx9math.h"

#include <cmath>

// Copies f[0] to f[15] row by row, indexing from &_11 as one array of sixteen floats; f must hold
// sixteen values.
D3DXMATRIX::D3DXMATRIX(const FLOAT* f)
{
    for (int i = 0; i < 16; ++i)
        (&_11)[i] = f[i];
}

D3DXMATRIX::D3DXMATRIX(FLOAT f11, FLOAT f12, FLOAT f13, FLOAT f14,
                       FLOAT f21, FLOAT f22, FLOAT f23, FLOAT f24,
                       FLOAT f31, FLOAT f32, FLOAT f33, FLOAT f34,
                       FLOAT f41, FLOAT f42, FLOAT f43, FLOAT f44)
{
    _11 = f11; _12 = f12; _13 = f13; _14 = f14;
    _21 = f21; _22 = f22; _23 = f23; _24 = f24;
    _31 = f31; _32 = f32; _33 = f33; _34 = f34;
    _41 = f41; _42 = f42; _43 = f43; _44 = f44;
}

// Result is this * mat: transform by this, then by mat. Passing this as output and input works
// because D3DXMatrixMultiply builds the product in a local first.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat)
{
    D3DXMatrixMultiply(this, this, &mat);
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& mat)
{
    for (int i = 0; i < 16; ++i)
        (&_11)[i] += (&mat._11)[i];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& mat)
{
    for (int i = 0; i < 16; ++i)
        (&_11)[i] -= (&mat._11)[i];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator*=(FLOAT f)
{
    for (int i = 0; i < 16; ++i)
        (&_11)[i] *= f;
    return *this;
}

// Exact comparison with no tolerance: 0.0f equals -0.0f, but a NaN element makes a matrix unequal
// even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const
{
    for (int i = 0; i < 16; ++i)
        if ((&_11)[i] != (&mat._11)[i])
            return false;
    return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1.0f, 0.0f, 0.0f, 0.0f,
                      0.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// Exact, so a product that should be the identity but carries rounding, such as 1e-7 off the
// diagonal, gives FALSE.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return *m == identity ? TRUE : FALSE;
}

// Each element is a row of m1 dotted with a column of m2, gathered in r so out may alias either
// input. Example: translation by (1,0,0) times scaling by 2 has row 4 = (2,0,0,1), so the offset
// is scaled too.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    D3DXMATRIX r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[row][col] = m1->m[row][0] * m2->m[0][col] + m1->m[row][1] * m2->m[1][col] +
                            m1->m[row][2] * m2->m[2][col] + m1->m[row][3] * m2->m[3][col];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    D3DXMATRIX r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[row][col] = m->m[col][row];
    *out = r;
    return out;
}

namespace {

// The adjugate (transposed cofactor matrix) of m and its determinant, in
// double precision so that inverses of well-conditioned matrices come back
// accurate to float precision.
struct Adjugate {
    double a[4][4];
    double determinant;
};

// Laplace expansion over rows 0-1 and rows 2-3: s0..s5 are the upper 2x2 minors for each column
// pair, c0..c5 the lower ones, and the same twelve minors give every cofactor.
Adjugate adjugate(const D3DXMATRIX& mat)
{
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = mat.m[r][c];

    // 2x2 minors of the two upper rows and of the two lower rows.
    double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];

    Adjugate r;
    // Each upper minor pairs with the lower minor of the other two columns, s0 (columns 0,1) with
    // c5 (columns 2,3). Example diag(2,3,4,5): s0 * c5 = 6 * 20 = 120, every other product 0.
    r.determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Row r holds the cofactors of column r. For diag(2,3,4,5), a[0][0] = 3 * 20 = 60, and 60 /
    // 120 = 0.5 is the inverse element.
    r.a[0][0] = m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3;
    r.a[0][1] = -m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3;
    r.a[0][2] = m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3;
    r.a[0][3] = -m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3;
    r.a[1][0] = -m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1;
    r.a[1][1] = m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1;
    r.a[1][2] = -m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1;
    r.a[1][3] = m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1;
    r.a[2][0] = m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0;
    r.a[2][1] = -m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0;
    r.a[2][2] = m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0;
    r.a[2][3] = -m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0;
    r.a[3][0] = -m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0;
    r.a[3][1] = m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0;
    r.a[3][2] = -m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0;
    r.a[3][3] = m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0;
    return r;
}

} // namespace

FLOAT D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    return static_cast<FLOAT>(adjugate(*m).determinant);
}

// The determinant is written before the singularity test, so the caller receives it even when null
// comes back, in which case out is untouched.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, FLOAT* determinant, const D3DXMATRIX* m)
{
    Adjugate adj = adjugate(*m);
    FLOAT det = static_cast<FLOAT>(adj.determinant);
    if (determinant != nullptr)
        *determinant = det;
    // Tested after rounding to float, so a double determinant too small for float, such as 1e-50,
    // counts as singular.
    if (det == 0.0f)
        return nullptr;
    double inv = 1.0 / adj.determinant;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out->m[r][c] = static_cast<FLOAT>(adj.a[r][c] * inv);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, FLOAT sx, FLOAT sy, FLOAT sz)
{
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

// Offsets sit in row 4 because points are rows (x, y, z, 1), whose last 1 picks up _41, _42 and
// _43.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, FLOAT x, FLOAT y, FLOAT z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

namespace {

// A rotation in the plane of axes i and j that turns axis i towards axis j.
D3DXMATRIX* planeRotation(D3DXMATRIX* out, FLOAT angle, int i, int j)
{
    FLOAT s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    // Row i becomes c along axis i plus s along axis j, so axis i turns towards axis j by the
    // angle.
    out->m[i][i] = c;
    out->m[i][j] = s;
    out->m[j][i] = -s;
    out->m[j][j] = c;
    return out;
}

} // namespace

// Y uses (2, 0), turning z towards x: by pi/2 it sends (0,0,1) to row 2, which is (1,0,0).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, FLOAT angle) { return planeRotation(out, angle, 1, 2); }
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, FLOAT angle) { return planeRotation(out, angle, 2, 0); }
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, FLOAT angle) { return planeRotation(out, angle, 0, 1); }

// Rotation about the unit axis, laid out for row vectors. Example: axis (0,0,1) gives _11 = _22 =
// c, _12 = s, _21 = -s and _33 = 1, matching D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, FLOAT angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    FLOAT s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    D3DXMatrixIdentity(out);
    out->_11 = t * n.x * n.x + c;
    out->_12 = t * n.x * n.y + s * n.z;
    out->_13 = t * n.x * n.z - s * n.y;
    out->_21 = t * n.y * n.x - s * n.z;
    out->_22 = t * n.y * n.y + c;
    out->_23 = t * n.y * n.z + s * n.x;
    out->_31 = t * n.z * n.x + s * n.y;
    out->_32 = t * n.z * n.y - s * n.x;
    out->_33 = t * n.z * n.z + c;
    return out;
}

// The diagonal terms 1 - 2(...) assume a unit q. Example: (0, 0, 0.7071, 0.7071) gives _11 = 0,
// _12 = 1, a quarter turn about z.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    FLOAT x = q->x, y = q->y, z = q->z, w = q->w;
    D3DXMatrixIdentity(out);
    out->_11 = 1.0f - 2.0f * (y * y + z * z);
    out->_12 = 2.0f * (x * y + z * w);
    out->_13 = 2.0f * (x * z - y * w);
    out->_21 = 2.0f * (x * y - z * w);
    out->_22 = 1.0f - 2.0f * (x * x + z * z);
    out->_23 = 2.0f * (y * z + x * w);
    out->_31 = 2.0f * (x * z + y * w);
    out->_32 = 2.0f * (y * z - x * w);
    out->_33 = 1.0f - 2.0f * (x * x + y * y);
    return out;
}

// Forms roll * pitch * yaw, so a row vector is rolled first and yawed last.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, FLOAT yaw, FLOAT pitch, FLOAT roll)
{
    D3DXMATRIX rollM, pitchM, yawM;
    D3DXMatrixRotationZ(&rollM, roll);
    D3DXMatrixRotationX(&pitchM, pitch);
    D3DXMatrixRotationY(&yawM, yaw);
    D3DXMatrixMultiply(out, &rollM, &pitchM);
    return D3DXMatrixMultiply(out, out, &yawM);
}

// The upper 3x3 stores the camera axes as columns, the inverse of that orthonormal basis; row 4
// moves the eye to the origin. Example: eye (0,0,-5), at the origin and up (0,1,0) give the world
// axes and row 4 = (0,0,5).
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    D3DXVECTOR3 zaxis, xaxis, yaxis;
    D3DXVECTOR3 look = *at - *eye;
    D3DXVec3Normalize(&zaxis, &look);
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0.0f,
                      xaxis.y, yaxis.y, zaxis.y, 0.0f,
                      xaxis.z, yaxis.z, zaxis.z, 0.0f,
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1.0f);
    return out;
}

// _34 = 1 copies view z into w for the divide. Example: z = zn gives 0 / zn = 0, and z = zf gives
// depth * (zf - zn) / zf = zf / zf = 1.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf)
{
    FLOAT yScale = 1.0f / std::tan(fovy / 2.0f);
    FLOAT xScale = yScale / aspect;
    FLOAT depth = zf / (zf - zn);
    *out = D3DXMATRIX(xScale, 0.0f, 0.0f, 0.0f,
                      0.0f, yScale, 0.0f, 0.0f,
                      0.0f, 0.0f, depth, 1.0f,
                      0.0f, 0.0f, -zn * depth, 0.0f);
    return out;
}

// z maps to (z - zn) / (zf - zn), which is 0 at zn and 1 at zf; w stays 1, so no divide follows.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf)
{
    D3DXMatrixIdentity(out);
    out->_11 = 2.0f / w;
    out->_22 = 2.0f / h;
    out->_33 = 1.0f / (zf - zn);
    out->_43 = zn / (zn - zf);
    return out;
}
