#pragma once

#include <cstring>
#include <string>

// String equality for the short names and values compared on every entry
// call: a byte loop the compiler keeps inline, memcmp for longer texts.
inline bool sameText(const std::string& a, const std::string& b)
{
    const size_t size = a.size();
    if (size != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    if (size > 32)
        return std::memcmp(x, y, size) == 0;
    for (size_t i = 0; i < size; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}
