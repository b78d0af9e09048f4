#pragma once
// The text form of a vectorN number file: decimal numbers written "%.8f "
// (fixed notation, eight decimals, one trailing space each), with no count,
// header or line break.

#include <cstddef>
#include <string>
#include <string_view>

// Reads up to count whitespace-separated numbers from text into out, in
// order, as a C++ input stream would: a number ends where its digits end, and
// the first read that fails (no number, a value out of float range, the end
// of the text) stops the reading. Returns how many were stored; the rest of
// out is left as it was.
std::size_t readNumberList(std::string_view text, float* out, std::size_t count);

// The file text of count values.
std::string formatNumberList(const float* values, std::size_t count);
