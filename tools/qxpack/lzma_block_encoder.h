#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes content as a pack's LZMA block: the 20-byte header (packed size,
// unpacked size, lc, lp, pb) followed by the raw LZMA1 stream. The block is
// returned unscrambled.
bool encodeLzmaBlock(const std::vector<uint8_t>& content, uint32_t preset, std::vector<uint8_t>& block,
                     std::string& error);
