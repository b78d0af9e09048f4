#pragma once

#include <cstddef>
#include <cstdint>

// Byte format of the packed data file, shared by the reader (the packed
// database) and the writer (qxpack). All integers are little-endian.
//
//   magic (u32) | entryCount (i32) | directorySize (i32) | directory | blocks
//
// The directory holds entryCount records: a zero-terminated name and the
// i32 stored size of the entry's block. Blocks follow in directory order.
// Every block, the directory included, is scrambled on its own.
namespace pack_format {

constexpr uint32_t magic = 0xA488BDCCu;
constexpr size_t headerSize = 12;

// Longest name before its zero byte.
constexpr size_t maxNameLength = 2047;
// Smallest directory record: an empty name's zero byte and the size.
constexpr size_t minRecordSize = 1 + 4;

// A name containing this marker is cut at its first occurrence and the
// entry's block is LZMA-compressed.
constexpr char lzmaMarker[] = ".7ztmp";

enum Compression : int { stored = 0, lzma = 7 };

// LZMA block: packedSize, unpackedSize, lc, lp, pb (u32 each), then the raw
// LZMA1 range-coded stream of packedSize bytes.
constexpr size_t lzmaHeaderSize = 20;
constexpr uint32_t lzmaDefaultLc = 3;
constexpr uint32_t lzmaDefaultLp = 0;
constexpr uint32_t lzmaDefaultPb = 2;

// Scrambling constants: plain[i] = (stored[i] ^ scrambleXor) - i - scrambleAdd.
constexpr uint8_t scrambleXor = 0x5A;
constexpr uint8_t scrambleAdd = 0xC3;

inline void unscramble(uint8_t* block, size_t size, size_t firstIndex = 0)
{
    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<uint8_t>((block[i] ^ scrambleXor) - static_cast<uint8_t>(firstIndex + i) - scrambleAdd);
}

inline void scramble(uint8_t* block, size_t size, size_t firstIndex = 0)
{
    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<uint8_t>((block[i] + static_cast<uint8_t>(firstIndex + i) + scrambleAdd) ^ scrambleXor);
}

inline uint32_t readU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void writeU32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

} // namespace pack_format
