#pragma once
// MSZIP decompression of compressed .x files ("tzip"/"bzip"): after the
// 16-byte header, a 32-bit total size (header included), then blocks of
// [uint16 uncompressed size][uint16 compressed size]["CK"][raw deflate data],
// each block using the previous block's output as its dictionary.

#include <cstddef>
#include <string>

namespace qx::xfile {

// Appends the decompressed body to out (which already holds the 16-byte
// header). Returns false with a message for damaged or implausible data.
bool decompressMszip(const unsigned char* data, size_t size, std::string& out, std::string& error);

}  // namespace qx::xfile
