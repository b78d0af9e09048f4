#pragma once
// Lays out every character code of a parsed font along a line, as single
// characters and around a circle, so the glyph quad arithmetic sees
// whatever numbers the file held.

#include <string>

#include "gfx/fonts/font_layout.h"

inline void exerciseFontLayout(const TextureFont& font)
{
    std::string everyCode(256, '\0');
    for (int code = 0; code < 256; ++code)
        everyCode[size_t(code)] = char(code);
    stringLayout(font, everyCode);
    circleLayout(font, 1.0f, 0.0f, everyCode);
    for (int code = 0; code < 256; code += 17)
        characterLayout(font, everyCode.substr(size_t(code), 1));
}
