#pragma once

#include <cstdio>
#include <string>

// Loose files are named as on Windows: '\' separates folders and case does
// not matter. These map such a name to a path here: backslashes become '/',
// and when the exact path is missing each component falls back to an entry of
// its folder that matches ignoring case. Components that match nothing keep
// their spelling (so a new file is created as named).
std::string looseFilePath(const std::string& name);

// fopen on the mapped path.
FILE* openLooseFile(const std::string& name, const char* mode);

// Size of the regular file the name maps to; -1 when there is none.
long long looseFileSize(const std::string& name);
