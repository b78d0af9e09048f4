/*
 * Turns a key-framed camera path into the camera at a given time. selectCameraSegment finds the
 * keys around the time and the fraction between them. eyeAt moves the eye linearly, with
 * smoothstep, or along a Hermite spline, as key a's interpolation chooses. evaluateCameraPath
 * blends up, field of view and aspect factor, picks the target according to the path's mode, and
 * builds left-handed view and projection matrices. The look-ahead modes evaluate the eye a second
 * time, lookAheadStep before or after x, to get the direction of travel.
 */
#include "timeline/camera_path_eval.h"

namespace {

// Field of view in degrees to radians, with the constant the projection has
// always used.
constexpr float degreesToRadians = 3.1416f / 180.0f;

// Distance in seconds used to find the direction of travel.
constexpr float lookAheadStep = 0.01f;

// Smoothstep has slope 0 at both ends and keeps 0, 0.5 and 1 fixed; for example f = 0.25 gives
// 0.15625.
float smooth(float f)
{
    return f * f * (3.0f - 2.0f * f);
}

D3DXVECTOR3 vec(const float (&v)[3])
{
    return D3DXVECTOR3(v[0], v[1], v[2]);
}

D3DXVECTOR3 lerp(const float (&from)[3], const float (&to)[3], float s)
{
    return D3DXVECTOR3(from[0] + s * (to[0] - from[0]), from[1] + s * (to[1] - from[1]),
                       from[2] + s * (to[2] - from[2]));
}

float lerp(float from, float to, float s)
{
    return from + s * (to - from);
}

D3DXVECTOR3 cross(const D3DXVECTOR3& p, const D3DXVECTOR3& q)
{
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &p, &q);
    return out;
}

D3DXVECTOR3 normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// The matrix with rows (r0, 0), (r1, 0), (r2, 0), (0, 0, 0, 1).
D3DXMATRIX basis(const D3DXVECTOR3& r0, const D3DXVECTOR3& r1, const D3DXVECTOR3& r2)
{
    return D3DXMATRIX(r0.x, r0.y, r0.z, 0.0f, r1.x, r1.y, r1.z, 0.0f, r2.x, r2.y, r2.z, 0.0f, 0.0f, 0.0f, 0.0f,
                      1.0f);
}

// Each tangent is half the sum of the two chords around its key, scaled by that key's
// tangentScale. The first key has no incoming chord and the last segment no outgoing one, so both
// reuse d. Example: eyes at x = 0, 2, 6 with a = 1 and b = 2 give d = 4, m0 = 0.5 * (2 + 4) = 3
// and m1 = 0.5 * (4 + 4) = 4.
D3DXVECTOR3 hermiteEye(const std::vector<CameraKey>& keys, const CameraSegment& seg)
{
    const std::size_t n = keys.size();
    const D3DXVECTOR3 d = vec(keys[seg.b].eye) - vec(keys[seg.a].eye);
    const D3DXVECTOR3 tangentIn = seg.prev == seg.a ? d : (vec(keys[seg.a].eye) - vec(keys[seg.prev].eye));
    const D3DXVECTOR3 tangentOut = seg.b + 1 < n ? (vec(keys[seg.b + 1].eye) - vec(keys[seg.a + 1].eye)) : d;
    const float scaleIn = 0.5f * keys[seg.a].tangentScale;
    const float scaleOut = 0.5f * keys[seg.b].tangentScale;
    const D3DXVECTOR3 m0 = (tangentIn + d) * scaleIn;
    const D3DXVECTOR3 m1 = (d + tangentOut) * scaleOut;
    const D3DXVECTOR3 p0 = vec(keys[seg.a].eye);
    const D3DXVECTOR3 p1 = vec(keys[seg.b].eye);
    D3DXVECTOR3 out;
    D3DXVec3Hermite(&out, &p0, &m0, &p1, &m1, seg.f);
    return out;
}

D3DXVECTOR3 eyeAt(const std::vector<CameraKey>& keys, const CameraSegment& seg)
{
    // An unknown interpolation value puts the eye at the origin.
    switch (keys[seg.a].interpolation) {
    case 0:
        return lerp(keys[seg.a].eye, keys[seg.b].eye, seg.f);
    case 1:
        return lerp(keys[seg.a].eye, keys[seg.b].eye, smooth(seg.f));
    case 2:
        return hermiteEye(keys, seg);
    default:
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
}

D3DXVECTOR3 eyeAt(const std::vector<CameraKey>& keys, float x)
{
    return eyeAt(keys, selectCameraSegment(keys, x));
}

// Unit direction of travel at x: forward from x, or backward from x near the
// end of the path so the camera keeps looking the way it went.
D3DXVECTOR3 travelDirection(const std::vector<CameraKey>& keys, float x, const D3DXVECTOR3& eye)
{
    // Looks forward while the last key lies more than one step past x; otherwise it looks from a
    // step back, so the direction stays defined at and beyond the end.
    if (keys.back().time > x + lookAheadStep)
        return normalized(eyeAt(keys, x + lookAheadStep) - eye);
    return normalized(eye - eyeAt(keys, x - lookAheadStep));
}

// Rotation taking the x axis onto a key's view direction, relative to up.
D3DXQUATERNION keyOrientation(const CameraKey& key, const D3DXVECTOR3& up)
{
    // In this mode the key's target is used as a direction and normalized, not as a point. The
    // third row uses the interpolated up that is passed in, not the key's own up.
    const D3DXVECTOR3 direction = normalized(vec(key.target));
    const D3DXMATRIX m = basis(direction, vec(key.up), cross(direction, up));
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &m);
    return q;
}

// Mode 2: the direction of travel turned by the keyed view directions.
D3DXVECTOR3 keyedOrientationTarget(const std::vector<CameraKey>& keys, const CameraSegment& seg, float x,
                                   const D3DXVECTOR3& eye, const D3DXVECTOR3& up)
{
    // Builds a frame whose rows are the travel direction, up and side, so that the x, y and z of a
    // vector map onto them.
    const D3DXVECTOR3 forward = travelDirection(keys, x, eye);
    const D3DXVECTOR3 side = cross(forward, up);
    const D3DXMATRIX frame = basis(forward, up, side);

    const D3DXQUATERNION qa = keyOrientation(keys[seg.a], up);
    const D3DXQUATERNION qb = keyOrientation(keys[seg.b], up);
    D3DXQUATERNION q;
    D3DXQuaternionSlerp(&q, &qa, &qb, smooth(seg.s));
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &q);

    const D3DXVECTOR3 xAxis(1.0f, 0.0f, 0.0f);
    D3DXVECTOR3 v;
    D3DXVec3TransformCoord(&v, &xAxis, &rotation);
    // If the rotation sends the x axis to zero, the unrotated x axis is used instead.
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
        v = xAxis;
    D3DXVECTOR4 w;
    // D3DX treats vectors as rows, so this gives v.x * forward + v.y * up + v.z * side. The keyed
    // orientation is therefore applied relative to the direction of travel.
    D3DXVec3Transform(&w, &v, &frame);
    return eye + D3DXVECTOR3(w.x, w.y, w.z);
}

} // namespace

// j is the first key whose time is greater than x, and the keys must not be empty. Example: times
// 0, 2, 6 and x = 3 give a = 1, b = 2 and f = 1 / 4 = 0.25. At x = 2, a is 1 and f is 0. An x at
// or past 6 gives a = b = 2, and an x below 0 gives a = 0, b = 1 with f = 0. In the middle branch
// key b's time exceeds x and key a's does not, so the divisor is always positive.
CameraSegment selectCameraSegment(const std::vector<CameraKey>& keys, float x)
{
    const std::size_t n = keys.size();
    std::size_t j = 0;
    while (j < n && !(x < keys[j].time))
        ++j;
    CameraSegment seg;
    if (j == n) {
        seg.a = seg.b = n - 1;
    } else if (j == 0) {
        seg.a = 0;
        seg.b = n > 1 ? 1 : 0;
    } else {
        seg.a = j - 1;
        seg.b = j;
        const float elapsed = x - keys[seg.a].time;
        seg.f = elapsed > 0.0f ? elapsed / (keys[seg.b].time - keys[seg.a].time) : 0.0f;
    }
    seg.prev = seg.a >= 1 ? seg.a - 1 : seg.a;
    // Linear and Hermite keys blend with the raw fraction and smoothed keys with its smoothstep.
    // An unknown interpolation gives 0, so the blended fields stay at key a.
    switch (keys[seg.a].interpolation) {
    case 0:
    case 2:
        seg.s = seg.f;
        break;
    case 1:
        seg.s = smooth(seg.f);
        break;
    default:
        seg.s = 0.0f;
        break;
    }
    return seg;
}

D3DXVECTOR3 cameraPathEye(const CameraPath& path, float x)
{
    if (path.keys.empty())
        return vec(CameraKey().eye);
    return eyeAt(path.keys, x);
}

CameraFrame evaluateCameraPath(const CameraPath& path, float x, int screenWidth, int screenHeight)
{
    CameraFrame frame;
    // A path with no keys takes everything from a default key, which includes a target at the
    // origin.
    const CameraKey defaults;
    if (path.keys.empty()) {
        frame.eye = vec(defaults.eye);
        frame.up = vec(defaults.up);
        frame.target = vec(defaults.target);
        frame.nearPlane = defaults.nearPlane;
        frame.farPlane = defaults.farPlane;
        frame.fov = defaults.fov;
        frame.aspectFactor = defaults.aspectFactor;
    } else {
        const std::vector<CameraKey>& keys = path.keys;
        const CameraSegment seg = selectCameraSegment(keys, x);
        const CameraKey& a = keys[seg.a];
        const CameraKey& b = keys[seg.b];
        frame.eye = eyeAt(keys, seg);
        frame.up = lerp(a.up, b.up, seg.s);
        // The clip planes are taken from key a alone and are never blended.
        frame.nearPlane = a.nearPlane;
        frame.farPlane = a.farPlane;
        frame.fov = lerp(a.fov, b.fov, seg.s);
        frame.aspectFactor = lerp(a.aspectFactor, b.aspectFactor, seg.s);
        switch (path.mode) {
        // Modes 3 and 4 both look at the origin.
        case targetOrigin:
        case targetOriginToo:
            frame.target = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
            break;
        case targetLookAhead:
            frame.target = frame.eye + travelDirection(keys, x, frame.eye);
            break;
        case targetLookAheadKeyedOrientation:
            frame.target = keyedOrientationTarget(keys, seg, x, frame.eye, frame.up);
            break;
        default:
            // Covers mode 0 and any mode value not listed.
            frame.target = lerp(a.target, b.target, seg.s);
            break;
        }
    }
    D3DXMatrixLookAtLH(&frame.view, &frame.eye, &frame.target, &frame.up);
    // Example: a 1920 by 1080 screen with factor 1 gives an aspect of about 1.78.
    const float aspect = static_cast<float>(screenWidth) * frame.aspectFactor / static_cast<float>(screenHeight);
    // The default 45 degrees becomes 45 * 3.1416 / 180, which is about 0.7854 radians.
    D3DXMatrixPerspectiveFovLH(&frame.projection, frame.fov * degreesToRadians, aspect, frame.nearPlane,
                               frame.farPlane);
    return frame;
}
