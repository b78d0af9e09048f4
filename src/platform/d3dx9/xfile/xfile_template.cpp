/*
 * Helpers for template data. They format and parse GUIDs in 8-4-4-4-12 hex form, find a member by
 * exact name, and compare and hash names ASCII case-insensitively. The hash and the comparison
 * agree, so names that are equal under equalsIgnoreCase hash alike.
 */
#include "platform/d3dx9/xfile/xfile_template.h"

#include <cstdio>

namespace qx::xfile {

namespace {

// ASCII only; other bytes are left as they are.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits from text at pos into value.
bool readHex(std::string_view text, size_t& pos, int digits, uint64_t& value)
{
    // pos moves past each digit read, including a failing one. value is built base 16, so "1F"
    // gives 31.
    value = 0;
    for (int i = 0; i < digits; ++i) {
        if (pos >= text.size()) return false;
        int d = hexDigit(text[pos++]);
        if (d < 0) return false;
        value = value * 16 + uint64_t(d);
    }
    return true;
}

}  // namespace

std::string Guid::toString() const
{
    char text[40];
    // Upper-case, 36 characters, which fits the 40-byte buffer.
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", data1, data2, data3,
                  data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return text;
}

bool parseGuid(std::string_view text, Guid& guid)
{
    size_t pos = 0;
    uint64_t v = 0;
    // Consumes one character and succeeds only if that character is '-'.
    auto dash = [&] { return pos < text.size() && text[pos++] == '-'; };
    if (!readHex(text, pos, 8, v)) return false;
    guid.data1 = uint32_t(v);
    if (!dash() || !readHex(text, pos, 4, v)) return false;
    guid.data2 = uint16_t(v);
    if (!dash() || !readHex(text, pos, 4, v)) return false;
    guid.data3 = uint16_t(v);
    if (!dash()) return false;
    for (int i = 0; i < 8; ++i) {
        // The last 8 bytes are split 2 + 6 by a dash, as in ...-0123-456789ABCDEF.
        if (i == 2 && !dash()) return false;
        if (!readHex(text, pos, 2, v)) return false;
        guid.data4[i] = uint8_t(v);
    }
    // Any trailing text rejects the GUID.
    return pos == text.size();
}

int Template::memberIndex(std::string_view memberName) const
{
    for (size_t i = 0; i < members.size(); ++i) {
        // An exact, case-sensitive match; the parser falls back to equalsIgnoreCase itself.
        if (members[i].name == memberName) return int(i);
    }
    return -1;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

size_t CaseInsensitiveHash::operator()(std::string_view s) const
{
    // FNV-1a over the lower-cased bytes.
    size_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= uint8_t(lower(c));
        // The multiplication wraps modulo the width of size_t.
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace qx::xfile
