#pragma once

#include <string>

// Reads a float the way "%f" does (leading blanks, sign, decimals, exponent,
// inf/nan, a valid prefix is enough); false when no number starts the text.
// Plain decimal texts take a fast path with the same, correctly rounded
// result.
bool parseFloatText(const std::string& text, float& value);

// The "%f" form of a value (six decimals).
std::string formatFloatText(float value);
