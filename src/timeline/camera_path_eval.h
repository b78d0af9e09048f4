#pragma once

#include "platform/d3dx9/math/d3dx9math.h"
#include "timeline/camera_path.h"

// The camera a path gives at one point in time.
struct CameraFrame {
    D3DXVECTOR3 eye;
    D3DXVECTOR3 target;
    D3DXVECTOR3 up;
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    float fov = 45.0f; // degrees
    float aspectFactor = 1.0f;
    D3DXMATRIX view;       // D3DXMatrixLookAtLH(eye, target, up)
    D3DXMATRIX projection; // D3DXMatrixPerspectiveFovLH with the path's fov, aspect and planes
};

// The two keys around a time and where the time lies between them.
struct CameraSegment {
    std::size_t a = 0;    // key the segment starts at
    std::size_t b = 0;    // key it ends at
    std::size_t prev = 0; // key before a (a itself at the first key)
    float f = 0.0f;       // raw fraction from a to b
    float s = 0.0f;       // fraction shaped by key a's interpolation
};

// The segment of a non-empty key list that holds x (seconds from the start).
CameraSegment selectCameraSegment(const std::vector<CameraKey>& keys, float x);

// The eye position at x (seconds from the scene's start); a path without keys
// gives the default key's eye.
D3DXVECTOR3 cameraPathEye(const CameraPath& path, float x);

// Eye, target, up, planes, field of view, view and projection at x, for a
// screen of the given size.
CameraFrame evaluateCameraPath(const CameraPath& path, float x, int screenWidth, int screenHeight);
