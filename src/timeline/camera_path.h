#pragma once

#include <vector>

// One key of a camera path. Keys read from a description start from these
// defaults, so the fields an older path version lacks keep them.
struct CameraKey {
    // How the segment starting at this key is interpolated: 0 linear,
    // 1 smoothed, 2 cubic Hermite spline.
    int interpolation = 2;
    float time = 0.0f; // seconds from the scene's start
    float tangentScale = 1.0f;
    float eye[3] = {-4.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 0.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    float fov = 45.0f; // vertical, degrees
    float aspectFactor = 1.0f;
};

// How a camera path chooses its look-at target.
enum CameraTargetMode : int {
    targetKeyed = 0,
    targetLookAhead = 1,
    targetLookAheadKeyedOrientation = 2,
    targetOrigin = 3,
    targetOriginToo = 4,
};

// A key-framed camera; keys in ascending time, as the file gives them.
struct CameraPath {
    int mode = targetKeyed;
    std::vector<CameraKey> keys;
};
