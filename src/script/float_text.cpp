#include "script/float_text.h"

#include <charconv>
#include <cstdio>

namespace {

// Optional '-', digits, optional '.' and digits, nothing else.
bool isPlainDecimal(const std::string& text)
{
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

bool parseFloatText(const std::string& text, float& value)
{
    if (isPlainDecimal(text)) {
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value, std::chars_format::fixed);
        if (result.ec == std::errc() && result.ptr == end)
            return true;
    }
    return std::sscanf(text.c_str(), "%f", &value) == 1;
}

std::string formatFloatText(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    if (result.ec == std::errc())
        return std::string(text, result.ptr);
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}
