#include "platform/win32/text_conversion.h"

#include <cstring>

namespace {

// Length of the valid UTF-8 sequence at text[0], or 0 when it is not one.
std::size_t utf8SequenceLength(const unsigned char* text, std::size_t available, char32_t& codePoint)
{
    const unsigned char lead = text[0];
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (length > available)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

std::u16string widenText(const char* text, std::size_t bufferUnits)
{
    std::u16string wide;
    if (text == nullptr || bufferUnits == 0)
        return wide;
    const std::size_t limit = bufferUnits - 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::size_t total = std::strlen(text);
    std::size_t at = 0;
    while (at < total) {
        char32_t codePoint = 0;
        std::size_t length = utf8SequenceLength(bytes + at, total - at, codePoint);
        if (length == 0) {
            codePoint = bytes[at];
            length = 1;
        }
        const std::size_t units = codePoint >= 0x10000 ? 2 : 1;
        if (wide.size() + units > limit)
            break;
        if (units == 2) {
            const char32_t offset = codePoint - 0x10000;
            wide += static_cast<char16_t>(0xD800 + (offset >> 10));
            wide += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        } else {
            wide += static_cast<char16_t>(codePoint);
        }
        at += length;
    }
    return wide;
}

std::string narrowText(const WCHAR* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (std::size_t i = 0; text[i] != 0; ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        appendUtf8(out, unit);
    }
    return out;
}
