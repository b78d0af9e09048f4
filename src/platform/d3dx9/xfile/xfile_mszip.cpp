/*
 * Unpacks the MSZIP body of a compressed .x file onto the end of a string that already holds the
 * 16-byte header. decompressMszip first checks the declared total size against a fixed cap and
 * against the input length, and reserves that much. It then walks the blocks in order, inflating
 * each as raw deflate into its exact slot at the end of out. Up to the last 32 KiB of the previous
 * block's output serve as that block's preset dictionary. Inflater owns the single z_stream, which
 * is reset before each block and freed on every return path.
 */
#include "platform/d3dx9/xfile/xfile_mszip.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace qx::xfile {

namespace {

// Deflate cannot expand data by more than about 1032:1; anything claiming
// more is damaged, and refusing it keeps allocations tied to the input size.
constexpr uint64_t kMaxRatio = 1100;
// Cap on the declared total size, header included: 512 MiB.
constexpr uint64_t kMaxTotal = 512ull << 20;

// Little-endian reads; callers check that the bytes are in range first.
uint16_t readU16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t readU32(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Owns a raw-deflate stream (negative window bits: no zlib header or checksum). ready records
// whether init succeeded, and inflateEnd runs only in that case.
struct Inflater {
    z_stream z{};
    bool ready = false;
    Inflater() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (ready) inflateEnd(&z);
    }
};

}  // namespace

bool decompressMszip(const unsigned char* data, size_t size, std::string& out, std::string& error)
{
    // The 16 header bytes plus the 4-byte total size.
    if (size < 20) {
        error = "compressed file too short";
        return false;
    }
    const uint64_t total = readU32(data + 16);
    // total counts the 16 header bytes, so the body is total - 16. For example, a 1000-byte file
    // may declare at most 16 + 1100000 bytes.
    if (total < 16 || total > kMaxTotal || total - 16 > kMaxRatio * size) {
        error = "compressed file declares an impossible size (" + std::to_string(total) + " bytes)";
        return false;
    }
    // Body sizes are measured from here, so whatever out held before does not count.
    const size_t bodyStart = out.size();
    out.reserve(bodyStart + size_t(total - 16));

    Inflater inflater;
    if (!inflater.ready) {
        error = "cannot start the decompressor";
        return false;
    }
    size_t pos = 20;
    size_t previousStart = 0, previousSize = 0;
    // Stops once the declared body size is reached, even if input bytes remain.
    while (pos < size && out.size() - bodyStart < total - 16) {
        if (size - pos < 6) {
            error = "truncated compressed block header at byte " + std::to_string(pos);
            return false;
        }
        const uint32_t blockSize = readU16(data + pos);
        const uint32_t packedSize = readU16(data + pos + 2);
        // packedSize counts the two signature bytes plus the deflate data, and the packed part
        // begins 4 bytes after pos. The block therefore ends at pos + 4 + packedSize, which must
        // not pass size.
        if (packedSize < 2 || packedSize > size - pos - 4) {
            error = "compressed block runs past the end at byte " + std::to_string(pos);
            return false;
        }
        if (data[pos + 4] != 'C' || data[pos + 5] != 'K') {
            error = "compressed block without its \"CK\" signature at byte " + std::to_string(pos);
            return false;
        }
        // Checked before the resize, so out never grows past the declared body size.
        if (out.size() - bodyStart + blockSize > total - 16) {
            error = "compressed blocks hold more than the declared size";
            return false;
        }
        z_stream& z = inflater.z;
        if (inflateReset(&z) != Z_OK) {
            error = "decompressor failure";
            return false;
        }
        // The first block has no dictionary.
        if (previousSize > 0) {
            // At most the deflate window of the previous block's output.
            size_t dictSize = previousSize > 32768 ? 32768 : previousSize;
            const Bytef* dict = reinterpret_cast<const Bytef*>(out.data() + previousStart + previousSize - dictSize);
            if (inflateSetDictionary(&z, dict, uInt(dictSize)) != Z_OK) {
                error = "decompressor failure";
                return false;
            }
        }
        const size_t blockStart = out.size();
        out.resize(blockStart + blockSize);
        z.next_in = const_cast<Bytef*>(data + pos + 6);
        z.avail_in = packedSize - 2;
        z.next_out = reinterpret_cast<Bytef*>(out.data() + blockStart);
        z.avail_out = blockSize;
        // Z_FINISH with exactly blockSize bytes of room. Success requires avail_out to reach 0,
        // meaning the whole block was produced. Z_OK and Z_BUF_ERROR are accepted as long as that
        // holds.
        int rc = inflate(&z, Z_FINISH);
        if ((rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_out != 0) {
            error = "damaged compressed block at byte " + std::to_string(pos) + (z.msg ? std::string(": ") + z.msg : "");
            return false;
        }
        previousStart = blockStart;
        previousSize = blockSize;
        // The next header follows the 4 size bytes and the packedSize bytes.
        pos += 4 + packedSize;
    }
    // The blocks can run out before the declared size is reached.
    if (out.size() - bodyStart != total - 16) {
        error = "compressed data ends before the declared size";
        return false;
    }
    return true;
}

}  // namespace qx::xfile
