#pragma once

#include <cstddef>
#include <string>

#include "platform/win32/win32_types.h"

// Widens an 8-bit text the way wsprintfW's "%S" does into a buffer of
// bufferUnits UTF-16 units: the result is cut so that it and its terminator
// fit. The bytes are read as UTF-8; a byte that is not part of a valid UTF-8
// sequence stands for itself (Latin-1).
std::u16string widenText(const char* text, std::size_t bufferUnits);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string narrowText(const WCHAR* text);
