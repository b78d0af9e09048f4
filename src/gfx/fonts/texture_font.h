#pragma once
// A bitmap font: an atlas texture and, for each character code 0 to 255, the
// rectangle of its glyph in the atlas.

#include <array>
#include <cstdint>

#include "database/delete_destruct.h"
#include "database/smart_pointer.h"
#include "gfx/textures/texture_handles.h"

struct FontGlyph {
    uint8_t present = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
};

struct TextureFont {
    uint8_t loaded = 0;
    int size = 0;
    std::array<FontGlyph, 256> glyphs{};
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;  // atlas size in texels
    int scaleH = 0;
    int padRight = 0;  // padding the glyph rectangles carry on the right and below
    int padDown = 0;
    TextureHandle texture;
};

// The script `font` type: a shared handle on a TextureFont.
using FontHandle = QXSmartPointer<TextureFont, DeleteDestruct>;
