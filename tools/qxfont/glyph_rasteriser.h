#pragma once
// Renders the glyphs of a range of character codes with FreeType, as 8-bit
// anti-aliased coverage, with the metrics a bitmap font description needs.

#include <cstdint>
#include <string>
#include <vector>

#include "face_lookup.h"

struct GlyphBitmap {
    int code = 0;     // character code 0 to 255, read as Latin-1 (the same Unicode code point)
    int width = 0;    // ink size in pixels; 0 for a glyph without ink (a space)
    int height = 0;
    int left = 0;     // from the pen to the ink's left edge
    int top = 0;      // from the baseline up to the ink's top edge
    int advance = 0;  // pen advance in pixels
    std::vector<uint8_t> coverage;  // width * height, top row first
};

struct RasterisedFont {
    std::string family;
    bool bold = false;
    bool italic = false;
    int size = 0;        // pixel size asked for
    int ascender = 0;    // baseline below the line's top, in pixels
    int lineHeight = 0;  // baseline to baseline
    std::vector<GlyphBitmap> glyphs;  // codes the face has a glyph for, in order
};

// False with a message when the face cannot be opened or sized.
bool rasteriseFont(const FaceFile& face, int pixelSize, int firstCode, int lastCode, RasterisedFont& font,
                   std::string& error);
