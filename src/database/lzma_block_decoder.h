#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "database/pack_contents.h"

// Decodes one unscrambled LZMA block (20-byte header, then the raw LZMA1
// stream) into entry.bytes and entry.size. The declared sizes and the
// lc/lp/pb properties are checked against the block before anything is
// allocated; on failure problem says what was wrong and entry is untouched.
bool decodeLzmaBlock(const uint8_t* block, size_t blockSize, PackEntry& entry, std::string& problem);

// Largest unpacked size accepted for a stream of packedSize bytes. Real LZMA
// streams stay well below this expansion; it keeps a forged header from
// demanding memory the data could never fill.
uint64_t maxLzmaUnpackedSize(uint64_t packedSize);
