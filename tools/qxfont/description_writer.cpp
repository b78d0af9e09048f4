/*
 * Builds the text of a font description. formatFontDescription writes the info, common, page and
 * chars lines and then one char line per glyph, using appendFormatted for the numeric parts.
 * descriptionFaceName turns a family name into a single word.
 */
#include "description_writer.h"

#include <cstdio>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename... Args>
void appendFormatted(std::string& out, const char* format, Args... args)
{
    char line[512];
    // snprintf returns the length the full text would have. A line of 512 or more characters is
    // cut to the 511 that fit, and a negative result (a format error) appends nothing.
    const int length = std::snprintf(line, sizeof line, format, args...);
    if (length > 0)
        out.append(line, size_t(length) < sizeof line ? size_t(length) : sizeof line - 1);
}

}  // namespace

std::string descriptionFaceName(const std::string& family)
{
    if (family.empty())
        return "unnamed";
    std::string name = family;
    for (char& c : name) {
        if (isBlank(c))
            c = '_';
    }
    return name;
}

std::string formatFontDescription(const FontDescriptionText& d)
{
    // The face and page name are concatenated rather than formatted, so their length is not bound
    // by the 512-byte buffer.
    std::string out = "info face=\"" + d.face + "\"";
    appendFormatted(out,
                    " size=%d bold=%d italic=%d charset=\"ISO-8859-1\" unicode=0 stretchH=100 smooth=1 aa=1 "
                    "padding=%d,%d,%d,%d spacing=%d,%d\n",
                    d.size, d.bold ? 1 : 0, d.italic ? 1 : 0, d.padding[0], d.padding[1], d.padding[2], d.padding[3],
                    d.spacing[0], d.spacing[1]);
    appendFormatted(out, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1\n", d.lineHeight, d.base,
                    d.scaleW, d.scaleH);
    out += "page id=0 file=\"" + d.pageName + "\"\n";
    appendFormatted(out, "chars count=%zu\n", d.glyphs.size());
    for (const DescriptionGlyph& g : d.glyphs) {
        appendFormatted(out,
                        "char id=%d   x=%d   y=%d     width=%d    height=%d    xoffset=%d    yoffset=%d    "
                        "xadvance=%d    page=0  chnl=15\n",
                        g.id, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance);
    }
    return out;
}
