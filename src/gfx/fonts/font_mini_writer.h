#pragma once

#include <string>

// Reads the font description file `name` from the working folder and writes
// its cache, `name` + ".mini", beside it. Fails silently when the description
// cannot be opened; prints a message on standard output and fails when the
// cache cannot be created or the description is bad (the cache then holds
// what was translated before the fault).
bool writeFontMiniFile(const std::string& name);
