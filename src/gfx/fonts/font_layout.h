#pragma once
// Where the glyphs of a text go, in the font's own units before the
// billboard transform: a single character, a line of text (with '^' as a
// line break), and text around a circle.

#include <string_view>
#include <vector>

#include "gfx/fonts/glyph_quad.h"

struct PlacedGlyph {
    unsigned char code;
    GlyphPlacement placement;
    GlyphQuad quad;
};

// The glyph of the text's first byte (of code 0 for an empty text, as its
// terminating zero would be), its quad starting at x = 0; none when the font
// has no such glyph.
std::vector<PlacedGlyph> characterLayout(const TextureFont& font, std::string_view text);

// The pen starts at (0, 0). A byte without a glyph moves it 0.3 to the
// right; '^', when the font has a glyph for it, moves it to the start of the
// line 2.0 below; any other glyph is placed at the pen, which then moves by
// 1.2 times the quad's width.
std::vector<PlacedGlyph> stringLayout(const TextureFont& font, std::string_view text);

// The same around a circle of radius `reach` (in font units) from
// `startAngle` on: each glyph is turned by the current angle and placed at
// (sin a, -cos a) * reach; a byte without a glyph advances the angle by
// atan2(0.84, reach), a glyph by atan2(1.2 * width, reach), and '^' not at
// all. Stops once the angle is 6.2 past the start.
std::vector<PlacedGlyph> circleLayout(const TextureFont& font, float reach, float startAngle, std::string_view text);
