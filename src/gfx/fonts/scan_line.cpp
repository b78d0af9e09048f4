#include "gfx/fonts/scan_line.h"

#include <climits>
#include <cstdint>

namespace {

void skipSpace(std::string_view& text)
{
    size_t i = 0;
    while (i < text.size() && isScanSpace(text[i]))
        ++i;
    text.remove_prefix(i);
}

bool scanWord(std::string_view& text, std::string& word)
{
    skipSpace(text);
    size_t length = 0;
    while (length < text.size() && !isScanSpace(text[length]))
        ++length;
    if (length == 0)
        return false;
    word.assign(text.substr(0, length));
    text.remove_prefix(length);
    return true;
}

}  // namespace

bool scanInt(std::string_view& text, int& value)
{
    std::string_view rest = text;
    skipSpace(rest);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    const int64_t limit = negative ? -int64_t(INT_MIN) : int64_t(INT_MAX);
    int64_t magnitude = 0;
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        magnitude = magnitude * 10 + (rest[digits] - '0');
        if (magnitude > limit)
            return false;
        ++digits;
    }
    if (digits == 0)
        return false;
    rest.remove_prefix(digits);
    value = int(negative ? -magnitude : magnitude);
    text = rest;
    return true;
}

int scanLine(std::string_view line, std::string_view pattern, std::initializer_list<ScanTarget> targets)
{
    const ScanTarget* target = targets.begin();
    int stored = 0;
    size_t p = 0;
    while (p < pattern.size()) {
        const char c = pattern[p];
        if (isScanSpace(c)) {
            skipSpace(line);
            ++p;
            continue;
        }
        if (c == '%' && p + 1 < pattern.size() && pattern[p + 1] != '%') {
            if (target == targets.end())
                return stored;
            const char kind = pattern[p + 1];
            bool ok = false;
            if (kind == 'd' && std::holds_alternative<int*>(*target))
                ok = scanInt(line, *std::get<int*>(*target));
            else if (kind == 's' && std::holds_alternative<std::string*>(*target))
                ok = scanWord(line, *std::get<std::string*>(*target));
            if (!ok)
                return stored;
            ++target;
            ++stored;
            p += 2;
            continue;
        }
        // A literal character ("%%" is a literal '%').
        if (line.empty() || line[0] != c)
            return stored;
        line.remove_prefix(1);
        p += c == '%' ? 2 : 1;
    }
    return stored;
}
