#pragma once
// Depth, cull, wireframe and fog switches offered to scripts. Depth and cull
// go through the state stacks; wireframe and fog are set directly, so no pop
// undoes them.

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/math/d3dx9math.h"

void drawOp_enableZ(int enable);
void drawOp_enableZwrite(int enable);
void drawOp_CCWCull();
void drawOp_CWCull();
void drawOp_noCull();
void drawOp_setWireframe(int enable);
void enableFog(const D3DXCOLOR& colour, const float& start, const float& end);
void disableFog();
void enableTextureMatrix(int stage, int enable);
void setSpecularEnabled(int enable);
