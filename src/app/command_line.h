#pragma once

#include <string>

// The program's command line without the program name, as Windows hands it
// to the entry function: the arguments joined by single spaces.
std::string joinCommandLine(int argc, const char* const* argv);
