#pragma once

#include <string>

// Windows paths use '\'; files here are opened with each '\' turned into '/'.
std::string toNativePath(const std::string& path);

// Where the player looks for a folder separator, '/' counts as well as '\'.
bool isFolderSeparator(char c);

// Makes the folder the process's current directory (_chdir): 0 on success,
// -1 on failure.
int _chdir(const char* folder);
