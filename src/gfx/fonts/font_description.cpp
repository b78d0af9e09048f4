#include "gfx/fonts/font_description.h"

#include <string>

#include "gfx/fonts/scan_line.h"

namespace {

constexpr std::string_view INFO_PATTERN =
    "info face=\"%s size=%d bold=%d italic=%d charset=\"%s unicode=%d stretchH=%d smooth=%d aa=%d "
    "padding=%d,%d,%d,%d spacing=%d,%d";
constexpr int INFO_FIELDS = 15;
constexpr std::string_view COMMON_PATTERN = "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=%d";
constexpr std::string_view PAGE_PATTERN = "page id=0 file=\"%s\"";
constexpr std::string_view CHARS_PATTERN = "chars count=%d";
constexpr std::string_view CHAR_PATTERN =
    "char id=%d   x=%d   y=%d     width=%d    height=%d    xoffset=%d    yoffset=%d    xadvance=%d    "
    "page=%d  chnl=%d";

// Hands out the description's lines (without their line feed). A line longer
// than MAX_FONT_DESCRIPTION_LINE counts as unreadable.
class DescriptionLines {
public:
    explicit DescriptionLines(std::string_view text) : rest_(text) {}

    // False at the end of the text or on an over-long line.
    bool next(std::string_view& line)
    {
        if (rest_.empty())
            return false;
        const size_t end = rest_.find('\n');
        const size_t length = end == std::string_view::npos ? rest_.size() : end + 1;
        if (length > MAX_FONT_DESCRIPTION_LINE)
            return false;
        line = rest_.substr(0, end == std::string_view::npos ? length : end);
        rest_.remove_prefix(length);
        return true;
    }

private:
    std::string_view rest_;
};

// One cache line: the numbers separated by single blanks, then CR LF.
void appendLine(std::string& out, std::initializer_list<int> values)
{
    const char* separator = "";
    for (int value : values) {
        out += separator;
        out += std::to_string(value);
        separator = " ";
    }
    out += "\r\n";
}

}  // namespace

FontDescriptionResult translateFontDescription(std::string_view description, std::string& mini)
{
    DescriptionLines lines(description);
    std::string_view line;

    std::string face, charset;
    int size = 0, bold = 0, italic = 0, unicode = 0, stretchH = 0, smooth = 0, aa = 0;
    int padUp = 0, padRight = 0, padDown = 0, padLeft = 0, spacingX = 0, spacingY = 0;
    int matched = 0;
    if (lines.next(line)) {
        matched = scanLine(line, INFO_PATTERN,
                           {&face, &size, &bold, &italic, &charset, &unicode, &stretchH, &smooth, &aa, &padUp,
                            &padRight, &padDown, &padLeft, &spacingX, &spacingY});
    }
    appendLine(mini, {size, padRight, padDown});
    if (matched < INFO_FIELDS)
        return FontDescriptionResult::BadHeader;

    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0;
    if (!lines.next(line) || scanLine(line, COMMON_PATTERN, {&lineHeight, &base, &scaleW, &scaleH, &pages}) != 5)
        return FontDescriptionResult::BadHeader;
    appendLine(mini, {lineHeight, base, scaleW, scaleH, pages});

    std::string atlas;
    if (!lines.next(line) || scanLine(line, PAGE_PATTERN, {&atlas}) != 1)
        return FontDescriptionResult::BadHeader;
    mini += atlas;
    mini += "\r\n";

    int count = 0;
    if (!lines.next(line) || scanLine(line, CHARS_PATTERN, {&count}) != 1 || count < 0)
        return FontDescriptionResult::BadHeader;
    appendLine(mini, {count});

    for (int i = 0; i < count; ++i) {
        int id = 0, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0,
            channel = 0;
        if (!lines.next(line) || scanLine(line, CHAR_PATTERN,
                                          {&id, &x, &y, &width, &height, &xoffset, &yoffset, &xadvance, &page,
                                           &channel}) != 10)
            return FontDescriptionResult::BadGlyphs;
        appendLine(mini, {id, x, y, width, height, xoffset, yoffset, xadvance, 0});
    }
    return FontDescriptionResult::Translated;
}
