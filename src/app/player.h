#pragma once

#include <string>

// The player's entry function (WinMain): plays the demo the command line
// names. Ends the process with exit(0) after the main loop; returns 1 on the
// orderly failure paths.
int WinMain(const std::string& commandLine);
