#pragma once
// The quad one glyph is drawn with, in the font's own units (the font size
// is 1), before the billboard transform.

#include <array>

#include "gfx/fonts/texture_font.h"
#include "platform/d3d9/d3d9types.h"

// D3DFVF_XYZ | D3DFVF_TEX1: position and one pair of texture coordinates.
struct FontVertex {
    float x, y, z;
    float u, v;
};
constexpr DWORD FONT_VERTEX_FVF = 0x102;

struct GlyphQuad {
    std::array<FontVertex, 4> vertices{};  // triangle-strip order
    float width = 0.0f;                    // the quad's width, which the pen advances by
    bool drawable = false;  // false for a glyph without height (or a font without size or atlas size)
};

struct GlyphPlacement {
    bool centred = false;  // a single character: the quad starts at x = 0 instead of being centred on it
    float angle = 0.0f;    // rotation about the origin, in radians
    float penX = 0.0f;     // added after the rotation
    float penY = 0.0f;
};

GlyphQuad glyphQuad(const TextureFont& font, const FontGlyph& glyph, const GlyphPlacement& placement);
