#pragma once

#include <string>
#include <string_view>

#include "gfx/fonts/texture_font.h"

// Parses the text of a ".mini" font cache into the font's size, padding,
// common values and glyphs, and the atlas name (its line with the closing
// quote and carriage return cut off). Records whose id is outside 0 to 255
// are skipped. False, with the font untouched, when the text ends early or
// holds something other than a number where one is due; the texture and the
// loaded flag are left alone either way.
bool parseFontMini(std::string_view text, TextureFont& font, std::string& atlasName);
