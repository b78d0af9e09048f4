#pragma once
// The text font description (an "info" line, a "common" line, the atlas's
// "page" line, a "chars count" line and one "char" line per glyph) and its
// compact numeric form, the ".mini" cache file, whose lines end in CR LF:
//   size padRight padDown
//   lineHeight base scaleW scaleH pages
//   atlas name as captured, with its closing double quote
//   glyph count
//   id x y width height xoffset yoffset xadvance 0     (one line per glyph)

#include <string>
#include <string_view>

// Longest description line read, its line feed included.
constexpr size_t MAX_FONT_DESCRIPTION_LINE = 1024;

enum class FontDescriptionResult {
    Translated,
    BadHeader,  // one of the first four lines is missing, too long or does not match
    BadGlyphs,  // fewer glyph lines than the count, or one that is too long or does not match
};

// Translates a description into the cache text, appending to `mini`. The
// cache's first line is written whatever the header holds; on a bad header
// or bad glyph lines `mini` keeps what was written before the fault. Lines
// after the counted glyph lines are not read.
FontDescriptionResult translateFontDescription(std::string_view description, std::string& mini);
