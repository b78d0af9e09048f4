#pragma once
// Script functions that work on the device directly: transforms, clears and
// the scene brackets.

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/math/d3dx9math.h"

void getWorldMatrix(D3DXMATRIX& matrix);
void getViewMatrix(D3DXMATRIX& matrix);
void getProjectionMatrix(D3DXMATRIX& matrix);
void setWorldMatrix(const D3DXMATRIX& matrix);
// Stages 0 to 7 only; other stages do nothing.
void setTextureMatrix(int stage, const D3DXMATRIX& matrix);

void clearZBuffer();
void clearColorBuffer(const D3DXCOLOR& colour);
void clearAllBuffers(const D3DXCOLOR& colour);
void DXbeginScene();
void DXendScene();

// Opaque ARGB with the low byte of each channel's integer part of value x 255.
D3DCOLOR opaqueColor(const D3DXCOLOR& colour);
// ARGB with alpha from the colour's a.
D3DCOLOR argbColor(const D3DXCOLOR& colour);
