#pragma once

#include "timeline/camera_path.h"

struct IDirect3DDevice9;

// Makes the path's camera at x (seconds since the scene's start) the camera of
// the frame: stores it through frameServices.setCamera and sets the device's
// world (identity), view and projection transforms. A null device only
// stores the camera.
void applyCameraPath(IDirect3DDevice9* device, const CameraPath& path, float x, int screenWidth,
                     int screenHeight);
