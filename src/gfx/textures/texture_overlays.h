#pragma once
// Screen overlays: the texture on stage 0 drawn as one two-triangle strip with
// depth writes off for the draw. No other state is touched.

#include "gfx/textures/texture_handles.h"

void renderOverlay(int x, int y, TextureHandle* texture);
void renderScaledOverlay(float cx, float cy, float sx, float sy, TextureHandle* texture);
void renderOverlayForVertexShader(int, int, TextureHandle* texture);
