#pragma once

// Reads a file, or `length` bytes of it from `offset` (0 = to the end).

#include <cstdint>
#include <vector>

namespace qxbass {

bool readFileBytes(const char* path, std::uint64_t offset, std::uint64_t length, std::vector<unsigned char>& out);

} // namespace qxbass
