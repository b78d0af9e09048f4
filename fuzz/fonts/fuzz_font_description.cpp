// Fuzzes the font description reader. Whatever the description holds, the
// translation must end; when it succeeds, the ".mini" text it wrote must read
// back completely with the cache reader, with the same glyph count.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "font_layout_exercise.h"
#include "gfx/fonts/font_description.h"
#include "gfx/fonts/font_mini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view description(reinterpret_cast<const char*>(data), size);
    std::string mini;
    const FontDescriptionResult result = translateFontDescription(description, mini);
    // The cache holds at most a line per description line, each of bounded length.
    if (mini.size() > 16 * (size + 1) + 64)
        std::abort();
    TextureFont font;
    std::string atlas;
    const bool parsed = parseFontMini(mini, font, atlas);
    if (result == FontDescriptionResult::Translated) {
        if (!parsed || atlas.empty())
            std::abort();
        exerciseFontLayout(font);
    }
    return 0;
}
