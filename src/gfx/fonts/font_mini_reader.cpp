#include "gfx/fonts/font_mini_reader.h"

#include "gfx/fonts/scan_line.h"

namespace {

// The cache text as a stream of numbers, with line access for the name line.
class MiniStream {
public:
    explicit MiniStream(std::string_view text) : rest_(text) {}

    bool number(int& value) { return scanInt(rest_, value); }

    // Drops everything up to and including the next line feed.
    bool skipLine()
    {
        const size_t end = rest_.find('\n');
        if (end == std::string_view::npos)
            return false;
        rest_.remove_prefix(end + 1);
        return true;
    }

    // The text up to the next line feed (or the end), consumed with it.
    std::string_view line()
    {
        const size_t end = rest_.find('\n');
        std::string_view result = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return result;
    }

private:
    std::string_view rest_;
};

constexpr int RECORD_NUMBERS = 9;

}  // namespace

bool parseFontMini(std::string_view text, TextureFont& font, std::string& atlasName)
{
    MiniStream in(text);
    int size, padRight, padDown, lineHeight, base, scaleW, scaleH, pages;
    for (int* value : {&size, &padRight, &padDown, &lineHeight, &base, &scaleW, &scaleH, &pages}) {
        if (!in.number(*value))
            return false;
    }
    if (!in.skipLine())
        return false;
    std::string_view name = in.line();
    if (name.size() > 2)
        name.remove_suffix(2);

    int count;
    if (!in.number(count) || count < 0)
        return false;
    // Read into a copy, so a cache that ends early changes nothing.
    std::array<FontGlyph, 256> glyphs = font.glyphs;
    for (int i = 0; i < count; ++i) {
        int record[RECORD_NUMBERS];
        for (int& value : record) {
            if (!in.number(value))
                return false;
        }
        const int id = record[0];
        if (id < 0 || id > 255)
            continue;
        glyphs[size_t(id)] = {1, record[1], record[2], record[3], record[4], record[5], record[6], record[7]};
    }

    font.size = size;
    font.padRight = padRight;
    font.padDown = padDown;
    font.lineHeight = lineHeight;
    font.base = base;
    font.scaleW = scaleW;
    font.scaleH = scaleH;
    font.glyphs = glyphs;
    atlasName.assign(name);
    return true;
}
