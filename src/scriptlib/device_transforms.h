#pragma once
// The device transforms that script math reads and writes, through the
// process-wide script device. Without a device, reads give the identity and
// writes do nothing.

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/math/d3dx9math.h"

D3DXMATRIX getDeviceTransform(D3DTRANSFORMSTATETYPE state);
void setDeviceTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX& matrix);

// The current viewport's width divided by its height; 1 without a device or
// for a viewport of height 0.
float deviceViewportAspect();
