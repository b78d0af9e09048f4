#include "gfx/fonts/font_mini_writer.h"

#include <cstdio>

#include "database/loose_file_path.h"
#include "gfx/fonts/font_description.h"

namespace {

// Far more than any real description; a file that goes on (a device, say)
// is cut here, and its lines past the cut count as missing.
constexpr size_t MAX_DESCRIPTION_BYTES = size_t(16) << 20;

std::string readDescription(FILE* file)
{
    std::string text;
    char buffer[4096];
    size_t count;
    while (text.size() < MAX_DESCRIPTION_BYTES && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    return text;
}

}  // namespace

bool writeFontMiniFile(const std::string& name)
{
    FILE* description = openLooseFile(name, "rb");
    if (!description)
        return false;
    FILE* mini = openLooseFile(name + ".mini", "wb");
    if (!mini) {
        std::fclose(description);
        std::fputs("Error writing font mini file\n", stdout);
        return false;
    }
    const std::string text = readDescription(description);
    std::fclose(description);

    std::string cache;
    const FontDescriptionResult result = translateFontDescription(text, cache);
    const bool written = std::fwrite(cache.data(), 1, cache.size(), mini) == cache.size();
    const bool closed = std::fclose(mini) == 0;
    switch (result) {
    case FontDescriptionResult::BadHeader:
        std::fputs("ERROR reading header of font file\n", stdout);
        return false;
    case FontDescriptionResult::BadGlyphs:
        std::fputs("ERROR reading glyphs of font file\n", stdout);
        return false;
    case FontDescriptionResult::Translated:
        break;
    }
    if (!written || !closed) {
        std::fputs("Error writing font mini file\n", stdout);
        return false;
    }
    return true;
}
