#pragma once
// A scanf-like matcher for one line of text that cannot overrun or overflow.
// In the pattern, "%d" reads a decimal int (leading white space skipped, a
// value outside int is a mismatch), "%s" a non-empty run of non-blank
// characters (leading white space skipped), a blank matches any run of white
// space including none, and any other character must match exactly.

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using ScanTarget = std::variant<int*, std::string*>;

// Matches the line against the pattern, storing each conversion into the
// next target, and returns how many conversions were stored before the first
// mismatch (or the end of the line). A conversion whose target kind differs
// from the pattern's ends the match.
int scanLine(std::string_view line, std::string_view pattern, std::initializer_list<ScanTarget> targets);

// The C locale's white space: blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool isScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a decimal int at `text` (after optional white space): an optional
// sign and at least one digit. On success advances `text` past the number.
bool scanInt(std::string_view& text, int& value);
