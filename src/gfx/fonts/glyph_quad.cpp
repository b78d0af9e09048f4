#include "gfx/fonts/glyph_quad.h"

#include <cmath>
#include <cstdint>

GlyphQuad glyphQuad(const TextureFont& font, const FontGlyph& glyph, const GlyphPlacement& placement)
{
    GlyphQuad quad;
    if (font.size == 0)
        return quad;
    // In 64 bits: the numbers come from a file and may be anything.
    const float size = float(font.size);
    const int64_t w = int64_t(glyph.width) - font.padRight;
    const int64_t h = int64_t(glyph.height) - font.padDown;
    const float hw = float(w) / size;
    quad.width = 2.0f * hw;
    // Without height the vertical placement divides by zero; such a glyph
    // (a space, say) only moves the pen.
    if (h == 0 || font.scaleW == 0 || font.scaleH == 0)
        return quad;

    const int64_t yo = int64_t(font.size) - glyph.yoffset - font.padDown;
    const float hh = float(h) / size;
    const float x0 = placement.centred ? hw : 0.0f;
    const float ratio = -float(yo) / float(h);
    const float bottom = (ratio - 1.0f) * hh;
    const float top = (ratio + 1.0f) * hh;
    const float left = float(glyph.x) / float(font.scaleW);
    const float right = left + float(w) / float(font.scaleW);
    const float upper = float(glyph.y) / float(font.scaleH);
    const float lower = upper + float(h) / float(font.scaleH);
    quad.vertices = {{
        {x0 - hw, bottom, 0.0f, left, upper},
        {x0 + hw, bottom, 0.0f, right, upper},
        {x0 - hw, top, 0.0f, left, lower},
        {x0 + hw, top, 0.0f, right, lower},
    }};
    if (placement.angle != 0.0f) {
        const float c = std::cos(placement.angle);
        const float s = std::sin(placement.angle);
        for (FontVertex& v : quad.vertices) {
            const float x = v.x;
            v.x = x * c - v.y * s;
            v.y = x * s + v.y * c;
        }
    }
    for (FontVertex& v : quad.vertices) {
        v.x += placement.penX;
        v.y += placement.penY;
    }
    quad.drawable = true;
    return quad;
}
