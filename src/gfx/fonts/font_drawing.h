#pragma once
// The `font` methods: text drawn as quads that face the camera, placed at a
// position and scaled. Each sets the world transform and the atlas on stage
// 0 and restores the world transform afterwards; all other state is the
// caller's. Nothing happens on an empty handle or a font not loaded.

#include <string>

#include "gfx/fonts/texture_font.h"
#include "platform/d3dx9/math/d3dx9math.h"

// The glyph of the text's first byte, its quad starting at the position
// (nothing at all when the font has no such glyph).
void drawCharacter(const D3DXVECTOR3& position, float scale, const std::string& text, FontHandle* font);

// The text along a line to the right (stringLayout).
void drawString(const D3DXVECTOR3& position, float scale, const std::string& text, FontHandle* font);

// The text around a circle of the radius, from the start angle (radians)
// on (circleLayout with the radius divided by the scale).
void drawStringCircle(const D3DXVECTOR3& position, float scale, float radius, float startAngle,
                      const std::string& text, FontHandle* font);

// The world transform that makes the font's quads face the camera: the
// camera's basis, then the scale, then the position.
D3DXMATRIX fontBillboard(const D3DXVECTOR3& position, float scale);
