// Fuzzes the ".mini" font cache reader on text as the text loader hands it
// over (up to its first zero byte), then lays out every code of what it read.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "font_layout_exercise.h"
#include "gfx/fonts/font_mini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const std::string_view mini(text, strnlen(text, size));
    TextureFont font;
    std::string atlas;
    if (parseFontMini(mini, font, atlas))
        exerciseFontLayout(font);
    return 0;
}
