#pragma once
// Reading and writing vectorN number files (format in number_list_text.h).
// Both work on the list's own storage only, never on an external buffer, and
// neither resizes the list.

#include <string>
#include <string_view>

#include "scriptlib/vector_n.h"

// Reads as many numbers as the list holds from text, in order; a read that
// fails leaves that element and all later ones unchanged.
void readVectorNText(VectorN& vector, std::string_view text);

// Loads the named file as text through the current database (loose files or
// the pack) and reads it as above. A file that cannot be loaded leaves the
// list unchanged, without a message.
void readVectorNFile(VectorN& vector, const std::string& name);

// Replaces the file at path on disk (relative to the working folder, not
// through the database) with the list's numbers. False when the file cannot
// be opened; then nothing is written.
bool writeVectorNFile(const VectorN& vector, const std::string& path);
