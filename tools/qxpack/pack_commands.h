#pragma once

#include <string>

#include "pack_writer.h"

// The qxpack subcommands; each returns the process exit status and prints
// its own messages (results to stdout, errors to stderr).
int runCreate(const std::string& outPath, const std::string& folder, bool backslash,
              const PackWriteOptions& options);
int runList(const std::string& packPath);
int runExtract(const std::string& packPath, const std::string& outFolder);
int runVerify(const std::string& packPath);
