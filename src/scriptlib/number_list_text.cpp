/*
 * Converts number lists between text and floats. Reading skips whitespace and parses each number
 * with from_chars, stopping at the first failure. Writing appends each value as "%.8f " in order.
 */
#include "scriptlib/number_list_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::size_t readNumberList(std::string_view text, float* out, std::size_t count)
{
    const char* pos = text.data();
    const char* end = text.data() + text.size();
    std::size_t stored = 0;
    while (stored < count) {
        while (pos != end && isSpace(*pos))
            ++pos;
        // from_chars takes no leading '+'; a stream does.
        const char* start = pos;
        // The plus sign is skipped only when something other than '-' follows, so "+3" reads 3,
        // while "+-3" or a lone "+" stops the reading.
        if (start != end && *start == '+' && start + 1 != end && *(start + 1) != '-')
            ++start;
        float value = 0.0f;
        auto [next, error] = std::from_chars(start, end, value, std::chars_format::general);
        // Streams accept neither infinities nor NaN spelled out, nor values
        // beyond the float range.
        if (error != std::errc() || !std::isfinite(value))
            break;
        out[stored++] = value;
        // The next read starts where the digits ended, so "1.5x 2" stores 1.5 and then stops at x.
        pos = next;
    }
    return stored;
}

std::string formatNumberList(const float* values, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const double value = values[i];
        const int length = std::snprintf(nullptr, 0, "%.8f ", value);
        if (length <= 0)
            continue;
        const std::size_t at = text.size();
        // The buffer gets one byte more than the text for the terminator that snprintf writes,
        // then is cut back. The value 0.5 adds "0.50000000 ".
        text.resize(at + static_cast<std::size_t>(length) + 1);
        std::snprintf(text.data() + at, static_cast<std::size_t>(length) + 1, "%.8f ", value);
        text.resize(at + static_cast<std::size_t>(length));
    }
    return text;
}
