// Quaternion functions of the D3DX math library. A unit quaternion
// (x, y, z, w) = (axis sin(a/2), cos(a/2)) stands for the rotation by a about axis.
#include "platform/d3dx9/math/d3dx9math.h"

#include <algorithm>
#include <cmath>

// Calls D3DXQuaternionMultiply with this as output and first input; it copies both inputs before
// writing.
D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& q)
{
    D3DXQuaternionMultiply(this, this, &q);
    return *this;
}

FLOAT D3DXQuaternionLength(const D3DXQUATERNION* q) { return std::sqrt(D3DXQuaternionLengthSq(q)); }
FLOAT D3DXQuaternionLengthSq(const D3DXQUATERNION* q) { return D3DXQuaternionDot(q, q); }

FLOAT D3DXQuaternionDot(const D3DXQUATERNION* q1, const D3DXQUATERNION* q2)
{
    return q1->x * q2->x + q1->y * q2->y + q1->z * q2->z + q1->w * q2->w;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// Exact comparison, so (0,0,0,-1), the same rotation, and values off by rounding both give FALSE.
BOOL D3DXQuaternionIsIdentity(const D3DXQUATERNION* q)
{
    return *q == D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f) ? TRUE : FALSE;
}

D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

// A zero-length input gives the zero quaternion instead of dividing by zero.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    FLOAT length = D3DXQuaternionLength(q);
    *out = length == 0.0f ? D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f) : *q / length;
    return out;
}

// Conjugate over the squared length, so a unit q inverts to its conjugate; zero gives zero.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    FLOAT lengthSq = D3DXQuaternionLengthSq(q);
    if (lengthSq == 0.0f)
        *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
    else
        *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w) / lengthSq;
    return out;
}

// Example: q2 = identity (0,0,0,1) makes a.w = 1 and the rest 0, so out = q1.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                       const D3DXQUATERNION* q2)
{
    // Hamilton product a b with a = q2, b = q1.
    const D3DXQUATERNION a = *q2, b = *q1;
    *out = D3DXQUATERNION(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                    const D3DXQUATERNION* q2, FLOAT t)
{
    FLOAT cosine = D3DXQuaternionDot(q1, q2);
    FLOAT sign = 1.0f;
    // q and -q are one rotation; flipping q2 when the dot is negative keeps the path on the
    // shorter arc.
    if (cosine < 0.0f) {
        cosine = -cosine;
        sign = -1.0f;
    }
    // Linear weights for the near-parallel fallback; that result is not renormalised.
    FLOAT w1 = 1.0f - t, w2 = t;
    // Nearly parallel quaternions fall back to linear interpolation, where
    // the sine below would lose all precision.
    if (cosine < 0.999f) {
        // Example: identity to (0,0,0.7071,0.7071) at t = 0.5: angle pi/4, w1 = w2 = 0.3827 /
        // 0.7071 = 0.5412, giving (0,0,0.3827,0.9239), an eighth turn about z.
        FLOAT angle = std::acos(cosine);
        FLOAT invSine = 1.0f / std::sin(angle);
        w1 = std::sin((1.0f - t) * angle) * invSine;
        w2 = std::sin(t * angle) * invSine;
    }
    *out = *q1 * w1 + *q2 * (w2 * sign);
    return out;
}

// Picks the largest of w, x, y, z by the trace and diagonal, so s, four times that component,
// stays far from zero before dividing. Example: identity has trace 3, s = 4, giving (0,0,0,1).
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    FLOAT trace = m->_11 + m->_22 + m->_33;
    D3DXQUATERNION q;
    if (trace > 0.0f) {
        FLOAT s = 2.0f * std::sqrt(trace + 1.0f);   // 4w
        q = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
    } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
        FLOAT s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);   // 4x
        q = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
    } else if (m->_22 >= m->_33) {
        FLOAT s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);   // 4y
        q = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
    } else {
        FLOAT s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);   // 4z
        q = D3DXQUATERNION((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
    }
    *out = q;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, FLOAT angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    FLOAT s = std::sin(angle * 0.5f);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, FLOAT yaw, FLOAT pitch,
                                                   FLOAT roll)
{
    // Roll about z, then pitch about x, then yaw about y, as the matrix form.
    FLOAT sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
    // Example: yaw alone (pitch = roll = 0) leaves (0, sin(yaw/2), 0, cos(yaw/2)), a turn about y.
    FLOAT sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
    FLOAT sr = std::sin(roll * 0.5f), cr = std::cos(roll * 0.5f);
    *out = D3DXQUATERNION(cy * sp * cr + sy * cp * sr,
                          sy * cp * cr - cy * sp * sr,
                          cy * cp * sr - sy * sp * cr,
                          cy * cp * cr + sy * sp * sr);
    return out;
}

// The axis has length sin(angle/2), not 1, and a null axis or angle pointer is skipped.
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, FLOAT* angle)
{
    if (axis != nullptr)
        *axis = D3DXVECTOR3(q->x, q->y, q->z);
    // Rounding can push w of a unit quaternion just past 1; clamp so the
    // angle stays a number.
    if (angle != nullptr)
        *angle = 2.0f * std::acos(std::clamp(q->w, -1.0f, 1.0f));
}
