#pragma once

#include <string>

// Reads a named file through the current database as zero-terminated text.
// False, with the database's message in `error`, when it cannot be read.
bool readDatabaseText(const std::string& name, unsigned flags, std::string& text, std::string& error);
