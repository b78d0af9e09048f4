/*
 * Decodes one LZMA1 block with liblzma's raw decoder. The header's sizes and properties are
 * checked first, then the stream is decoded into a malloc'd buffer that starts small and doubles
 * up to the declared size. Only a complete output is moved into the entry, and every failure frees
 * the buffer.
 */
#include "database/lzma_block_decoder.h"

#include <lzma.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "database/pack_format.h"

namespace {

// Best LZMA expansion seen on long runs of one byte is about 7000:1.
constexpr uint64_t maxExpansion = 1u << 15;
// Slack lets tiny streams expand past the ratio: packedSize 100 allows 100 * 32768 + 65536 =
// 3,342,336 bytes.
constexpr uint64_t expansionSlack = 1u << 16;

// Bad properties are reported here as a range problem instead of surfacing as a decoder that will
// not start.
bool propertiesValid(uint32_t lc, uint32_t lp, uint32_t pb)
{
    return lc <= LZMA_LCLP_MAX && lp <= LZMA_LCLP_MAX && lc + lp <= LZMA_LCLP_MAX && pb <= LZMA_PB_MAX;
}

} // namespace

uint64_t maxLzmaUnpackedSize(uint64_t packedSize)
{
    // The arithmetic is 64-bit, so no u32 packedSize overflows it, and the INT_MAX cap keeps the
    // cast to entry.size valid.
    return std::min<uint64_t>(packedSize * maxExpansion + expansionSlack, INT_MAX);
}

bool decodeLzmaBlock(const uint8_t* block, size_t blockSize, PackEntry& entry, std::string& problem)
{
    using namespace pack_format;
    if (blockSize < lzmaHeaderSize) {
        problem = "LZMA block shorter than its header";
        return false;
    }
    const uint32_t packedSize = readU32(block);
    const uint32_t unpackedSize = readU32(block + 4);
    const uint32_t lc = readU32(block + 8);
    const uint32_t lp = readU32(block + 12);
    const uint32_t pb = readU32(block + 16);
    // blockSize is known to be at least 20 here, so the subtraction cannot wrap, and bytes after
    // the packed stream are allowed.
    if (packedSize > blockSize - lzmaHeaderSize) {
        problem = "LZMA packed size runs past its block";
        return false;
    }
    if (!propertiesValid(lc, lp, pb)) {
        problem = "LZMA lc/lp/pb out of range";
        return false;
    }
    // A zero size is rejected, so the malloc below never asks for zero bytes.
    if (unpackedSize == 0 || unpackedSize > maxLzmaUnpackedSize(packedSize)) {
        problem = "LZMA unpacked size out of range";
        return false;
    }

    lzma_options_lzma options{};
    // A match may reach back to the first output byte, so the dictionary covers the whole output,
    // with liblzma's minimum as a floor.
    options.dict_size = std::max<uint32_t>(unpackedSize, LZMA_DICT_SIZE_MIN);
    options.lc = lc;
    options.lp = lp;
    options.pb = pb;
    // Raw LZMA1 carries no header of its own, so the properties come from the block, and the list
    // ends with the LZMA_VLI_UNKNOWN terminator.
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&stream, filters) != LZMA_OK) {
        problem = "LZMA decoder could not start";
        return false;
    }
    // The output grows with what the stream really produces, starting from
    // a generous compression ratio.
    size_t capacity = static_cast<size_t>(std::min<uint64_t>(unpackedSize, uint64_t(packedSize) * 16 + (256u << 10)));
    // A failed malloc turns into LZMA_MEM_ERROR below, before any decoding.
    std::unique_ptr<uint8_t, PackEntry::FreeBytes> output(static_cast<uint8_t*>(std::malloc(capacity)));
    stream.next_in = block + lzmaHeaderSize;
    stream.avail_in = packedSize;
    stream.next_out = output.get();
    stream.avail_out = capacity;
    // The stream may or may not end with an end marker; decoding stops as soon
    // as the declared size is produced.
    lzma_ret result = output ? LZMA_OK : LZMA_MEM_ERROR;
    while (result == LZMA_OK && stream.total_out < unpackedSize) {
        if (stream.avail_out == 0) {
            // Growth doubles but never passes the declared size, so the buffer ends at most
            // unpackedSize bytes.
            capacity = std::min<size_t>(unpackedSize, capacity * 2);
            // realloc has already freed or moved the old buffer, so it is released from the
            // unique_ptr unfreed before the new one is adopted.
            auto* grown = static_cast<uint8_t*>(std::realloc(output.get(), capacity));
            if (!grown) {
                result = LZMA_MEM_ERROR;
                break;
            }
            (void)output.release();
            output.reset(grown);
            stream.next_out = grown + stream.total_out;
            stream.avail_out = capacity - stream.total_out;
        }
        // All input is supplied at once, so each call asks liblzma to finish.
        result = lzma_code(&stream, LZMA_FINISH);
    }
    const bool complete = stream.total_out == unpackedSize;
    lzma_end(&stream);
    if (!complete) {
        // LZMA_BUF_ERROR means no progress was possible because the input ran out, so it counts as
        // a short stream like OK or STREAM_END.
        problem = result == LZMA_MEM_ERROR      ? "out of memory for the LZMA output"
                  : result == LZMA_OK || result == LZMA_STREAM_END || result == LZMA_BUF_ERROR
                      ? "LZMA stream ends before its unpacked size"
                      : "LZMA data is corrupt";
        return false;
    }
    // entry changes only here, so on any failure its bytes stay null and PackContents::find skips
    // it.
    entry.bytes = std::move(output);
    entry.size = static_cast<int>(unpackedSize);
    return true;
}
