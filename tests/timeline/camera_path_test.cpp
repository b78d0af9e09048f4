// Camera paths: segment choice, the three interpolation kinds, clipping planes,
// the target modes and the projection.
#include <gtest/gtest.h>

#include <cmath>

#include "timeline/camera_path_eval.h"

namespace {

CameraKey key(int interpolation, float time, float eyeX)
{
    CameraKey k;
    k.interpolation = interpolation;
    k.time = time;
    k.eye[0] = eyeX;
    k.eye[1] = 0.0f;
    k.eye[2] = 0.0f;
    return k;
}

// Keys at 0 and 10 with eyes (0, 0, 0) and (10, 0, 0).
CameraPath twoKeys(int firstInterpolation, int secondInterpolation = 0)
{
    CameraPath path;
    path.keys = {key(firstInterpolation, 0.0f, 0.0f), key(secondInterpolation, 10.0f, 10.0f)};
    return path;
}

void expectVector(const D3DXVECTOR3& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST(CameraPath, EyeByInterpolationKind)
{
    struct Case {
        int interpolation;
        float x;
        float eyeX;
        const char* what;
    };
    const Case cases[] = {
        {0, 5.0f, 5.0f, "linear midway"},
        {0, -1.0f, 0.0f, "linear before the first key"},
        {0, 12.0f, 10.0f, "linear after the last key"},
        {1, 2.5f, 1.5625f, "smoothed: f = 0.25 gives 0.15625"},
        {2, 5.0f, 5.0f, "Hermite midway"},
        {2, 2.5f, 2.5f, "Hermite with tangents equal to the chord stays linear"},
        {7, 5.0f, 0.0f, "unknown kind puts the eye at the origin"},
    };
    for (const Case& c : cases) {
        const CameraPath path = twoKeys(c.interpolation, c.interpolation);
        expectVector(cameraPathEye(path, c.x), c.eyeX, 0.0f, 0.0f, c.what);
    }
}

TEST(CameraPath, HermiteUsesNeighbouringKeysForTangents)
{
    // Eyes 0, 10, 30 at times 0, 10, 20: on the first segment the in-tangent
    // is the chord (10) and the out-tangent averages the chord and the next
    // one: (10 + 20) / 2 = 15. Hermite at f = 0.5:
    // 0.5 * 0 + 0.125 * 10 + 0.5 * 10 - 0.125 * 15 = 4.375.
    CameraPath path;
    path.keys = {key(2, 0.0f, 0.0f), key(2, 10.0f, 10.0f), key(2, 20.0f, 30.0f)};
    expectVector(cameraPathEye(path, 5.0f), 4.375f, 0.0f, 0.0f, "first segment");

    // Tangent scale 2 on the first key doubles m0: 0.125 * 20 + 5 - 1.875.
    path.keys[0].tangentScale = 2.0f;
    expectVector(cameraPathEye(path, 5.0f), 5.625f, 0.0f, 0.0f, "scaled tangent");
}

TEST(CameraPath, SegmentChoice)
{
    std::vector<CameraKey> keys = {key(0, 0.0f, 0.0f), key(0, 10.0f, 10.0f), key(1, 20.0f, 0.0f)};
    struct Case {
        float x;
        std::size_t a, b, prev;
        float f, s;
    };
    const Case cases[] = {
        {-5.0f, 0, 1, 0, 0.0f, 0.0f},
        {0.0f, 0, 1, 0, 0.0f, 0.0f},
        {15.0f, 1, 2, 0, 0.5f, 0.5f},
        {20.0f, 2, 2, 1, 0.0f, 0.0f}, // at the last key
        {99.0f, 2, 2, 1, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const CameraSegment seg = selectCameraSegment(keys, c.x);
        EXPECT_EQ(seg.a, c.a) << c.x;
        EXPECT_EQ(seg.b, c.b) << c.x;
        EXPECT_EQ(seg.prev, c.prev) << c.x;
        EXPECT_FLOAT_EQ(seg.f, c.f) << c.x;
        EXPECT_FLOAT_EQ(seg.s, c.s) << c.x;
    }
    // A single key is both ends of every segment.
    const std::vector<CameraKey> one = {key(0, 3.0f, 1.0f)};
    const CameraSegment seg = selectCameraSegment(one, 1.0f);
    EXPECT_EQ(seg.a, 0u);
    EXPECT_EQ(seg.b, 0u);
}

TEST(CameraPath, PlanesJumpWhileFovAndAspectBlend)
{
    CameraPath path = twoKeys(0);
    path.keys[0].nearPlane = 0.1f;
    path.keys[0].farPlane = 100.0f;
    path.keys[0].fov = 40.0f;
    path.keys[0].aspectFactor = 1.0f;
    path.keys[1].nearPlane = 0.5f;
    path.keys[1].farPlane = 200.0f;
    path.keys[1].fov = 60.0f;
    path.keys[1].aspectFactor = 2.0f;
    path.keys[0].up[0] = 0.0f;
    path.keys[1].up[0] = 1.0f;

    const CameraFrame before = evaluateCameraPath(path, 9.9f, 640, 480);
    EXPECT_FLOAT_EQ(before.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(before.farPlane, 100.0f);
    const CameraFrame mid = evaluateCameraPath(path, 5.0f, 640, 480);
    EXPECT_FLOAT_EQ(mid.fov, 50.0f);
    EXPECT_FLOAT_EQ(mid.aspectFactor, 1.5f);
    expectVector(mid.up, 0.5f, 1.0f, 0.0f, "up blends");
    const CameraFrame at = evaluateCameraPath(path, 10.0f, 640, 480);
    EXPECT_FLOAT_EQ(at.nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(at.farPlane, 200.0f);
}

TEST(CameraPath, TargetModes)
{
    CameraPath path = twoKeys(0);
    path.keys[0].target[1] = 2.0f;
    path.keys[1].target[1] = 4.0f;
    struct Case {
        int mode;
        float x;
        float tx, ty, tz;
        const char* what;
    };
    const Case cases[] = {
        {0, 5.0f, 0.0f, 3.0f, 0.0f, "keyed target blends"},
        {9, 5.0f, 0.0f, 3.0f, 0.0f, "unknown modes use keyed targets"},
        {3, 5.0f, 0.0f, 0.0f, 0.0f, "origin"},
        {4, 5.0f, 0.0f, 0.0f, 0.0f, "origin"},
        {1, 5.0f, 6.0f, 0.0f, 0.0f, "one unit ahead along the path"},
        {1, 9.995f, 10.995f, 0.0f, 0.0f, "near the end the direction is taken backwards"},
    };
    for (const Case& c : cases) {
        path.mode = c.mode;
        const CameraFrame frame = evaluateCameraPath(path, c.x, 640, 480);
        expectVector(frame.target, c.tx, c.ty, c.tz, c.what);
    }
}

TEST(CameraPath, KeyedOrientationTurnsTheDirectionOfTravel)
{
    // Travelling along +x with up +y: the path frame is forward (1, 0, 0),
    // up (0, 1, 0), side (0, 0, 1). A keyed view direction of (1, 0, 0) looks
    // ahead; (0, 0, 1) looks to the side.
    CameraPath path = twoKeys(0);
    path.mode = targetLookAheadKeyedOrientation;
    for (CameraKey& k : path.keys) {
        k.target[0] = 1.0f;
        k.target[1] = 0.0f;
        k.target[2] = 0.0f;
    }
    expectVector(evaluateCameraPath(path, 5.0f, 640, 480).target, 6.0f, 0.0f, 0.0f, "ahead");
    for (CameraKey& k : path.keys) {
        k.target[0] = 0.0f;
        k.target[2] = 3.0f; // normalised before use
    }
    expectVector(evaluateCameraPath(path, 5.0f, 640, 480).target, 5.0f, 0.0f, 1.0f, "to the side");
}

TEST(CameraPath, ProjectionUsesTheScreenAspectAndTheFixedPiConstant)
{
    CameraPath path = twoKeys(0);
    for (CameraKey& k : path.keys) {
        k.fov = 45.0f;
        k.nearPlane = 1.0f;
        k.farPlane = 101.0f;
    }
    const CameraFrame frame = evaluateCameraPath(path, 0.0f, 640, 480);
    const double yScale = 1.0 / std::tan(45.0 * 3.1416 / 180.0 / 2.0);
    EXPECT_NEAR(frame.projection._22, yScale, 2e-6);
    EXPECT_NEAR(frame.projection._11, yScale / 1.3333333, 2e-6); // aspect 640 / 480
    EXPECT_GT(std::fabs(frame.projection._22 - 1.0 / std::tan(M_PI / 8.0)), 2e-6);
    EXPECT_NEAR(frame.projection._33, 101.0 / 100.0, 1e-6);
    EXPECT_NEAR(frame.projection._43, -101.0 / 100.0, 1e-6);

    path.keys[0].aspectFactor = 1.5f;
    const CameraFrame wide = evaluateCameraPath(path, 0.0f, 640, 480);
    EXPECT_NEAR(wide.projection._11, yScale / 2.0, 2e-6);
}

TEST(CameraPath, ViewLooksFromTheEyeAtTheTarget)
{
    CameraPath path = twoKeys(0);
    path.keys[0].target[2] = 5.0f;
    path.keys[1].target[2] = 5.0f;
    const CameraFrame frame = evaluateCameraPath(path, 5.0f, 640, 480);
    // The eye maps to the view-space origin and the target onto +z.
    D3DXVECTOR3 eyeInView;
    D3DXVec3TransformCoord(&eyeInView, &frame.eye, &frame.view);
    expectVector(eyeInView, 0.0f, 0.0f, 0.0f, "eye");
    D3DXVECTOR3 targetInView;
    D3DXVec3TransformCoord(&targetInView, &frame.target, &frame.view);
    EXPECT_NEAR(targetInView.x, 0.0f, 1e-5f);
    EXPECT_NEAR(targetInView.y, 0.0f, 1e-5f);
    EXPECT_GT(targetInView.z, 0.0f);
}

TEST(CameraPath, EmptyPathUsesTheDefaultKey)
{
    const CameraFrame frame = evaluateCameraPath(CameraPath{}, 3.0f, 640, 480);
    expectVector(frame.eye, -4.0f, 0.0f, 0.0f, "eye");
    expectVector(frame.up, 0.0f, 1.0f, 0.0f, "up");
    expectVector(frame.target, 0.0f, 0.0f, 0.0f, "target");
    EXPECT_FLOAT_EQ(frame.fov, 45.0f);
}

} // namespace
