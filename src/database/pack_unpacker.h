#pragma once

#include <string>

#include "database/pack_contents.h"

// Reads the whole pack at path (gzip-compressed or plain) into contents:
// every directory entry is read, unscrambled and, when LZMA-compressed,
// decoded. Damage never stops the good entries: an entry that cannot be read
// or decoded is dropped, reading goes on where the stream still makes sense,
// and each problem is noted in contents.problems. Memory grows only with
// the data actually present in the stream.
void unpackPack(const std::string& path, PackContents& contents);

// Whether the file at path opens through zlib and starts with the magic.
bool packHasMagic(const std::string& path);
