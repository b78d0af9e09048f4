/*
 * Converts numbers to script strings and takes byte lengths and substrings, each function writing
 * its result through an out parameter.
 */
#include "scriptlib/string_conversion_functions.h"

#include <cstdio>

void intToChar(int code, std::string& out)
{
    // Only the low byte counts: 0x141 keeps 0x41, so the result is "A".
    const char c = static_cast<char>(code & 0xFF);
    if (c == '\0')
        out.clear();
    else
        out.assign(1, c);
}

void intToString(int value, std::string& out)
{
    // 16 bytes hold any 32-bit int in %d, since "-2147483648" is 11 characters plus the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    out = text;
}

void floatToString(float value, std::string& out)
{
    // Room for the largest float in fixed notation with six decimals.
    char text[64];
    std::snprintf(text, sizeof text, "%lf", static_cast<double>(value));
    out = text;
}

int scriptStrlen(const std::string& text)
{
    return static_cast<int>(text.size());
}

void scriptSubstr(const std::string& source, int position, int length, std::string& out)
{
    // A position equal to the size is allowed and yields an empty string through substr. Any
    // larger position would make substr throw, so it is rejected here.
    if (position < 0 || static_cast<std::size_t>(position) > source.size()) {
        out.clear();
        return;
    }
    // A negative length becomes npos, which takes the rest of the string.
    const std::size_t count = length < 0 ? std::string::npos : static_cast<std::size_t>(length);
    out = source.substr(static_cast<std::size_t>(position), count);
}
