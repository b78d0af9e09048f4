#pragma once

#include <string>

// Conversions between numbers and script strings.

// The one character whose code is the low byte of code (empty for 0).
void intToChar(int code, std::string& out);
// "%d".
void intToString(int value, std::string& out);
// "%lf": six decimals.
void floatToString(float value, std::string& out);
// Length in bytes.
int scriptStrlen(const std::string& text);
// The part of source from position with that length (to the end when length
// is negative or reaches past it); empty when position is outside the source.
void scriptSubstr(const std::string& source, int position, int length, std::string& out);
