/*
 * Builds binary .x files token by token, and wraps any .x file in the MSZIP form, so the reader's
 * tests can show exactly the bytes they feed in. BinaryWriter appends everything to one string in
 * the machine's byte order, starting from a 16-byte header. Each method returns the writer for
 * chaining, and bytes() gives the result. mszip takes a finished file, keeps its header with a new
 * format field, and appends the total size and the deflated blocks.
 */
#pragma once
// Builds binary and MSZIP-compressed .x files token by token for the reader's
// tests, so each test shows exactly the bytes it feeds in.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace xfile_test {

class BinaryWriter {
public:
    explicit BinaryWriter(std::string_view header = "xof 0303bin 0032") : bytes_(header) {}

    // Every token is a 16-bit number. Lengths and values that follow it are added by separate
    // calls.
    BinaryWriter& token(uint16_t t)
    {
        put(&t, 2);
        return *this;
    }
    // A name record is token 1, then a 32-bit length, then the characters with no terminator.
    BinaryWriter& name(std::string_view s)
    {
        token(1);
        dword(uint32_t(s.size()));
        bytes_.append(s);
        return *this;
    }
    // A string record with its ';' terminator.
    BinaryWriter& string(std::string_view s)
    {
        // Token 2 and a length, the same layout as a name, then token 20 as the terminator.
        token(2);
        dword(uint32_t(s.size()));
        bytes_.append(s);
        return token(20);
    }
    BinaryWriter& integer(uint32_t v)
    {
        token(3);
        return dword(v);
    }
    BinaryWriter& guid(const uint8_t (&raw)[16])
    {
        token(5);
        put(raw, 16);
        return *this;
    }
    // An integer list is token 6, a count, then that many 32-bit values.
    BinaryWriter& ints(std::initializer_list<uint32_t> values)
    {
        token(6);
        dword(uint32_t(values.size()));
        for (uint32_t v : values) dword(v);
        return *this;
    }
    // A float list is token 7 and a count of values, not bytes. Each value follows as 8 bytes when
    // doubles is set, or narrowed to a 4-byte float otherwise.
    BinaryWriter& floats(std::initializer_list<double> values, bool doubles = false)
    {
        token(7);
        dword(uint32_t(values.size()));
        for (double v : values) {
            if (doubles) {
                put(&v, 8);
            } else {
                float f = float(v);
                put(&f, 4);
            }
        }
        return *this;
    }
    BinaryWriter& dword(uint32_t v)
    {
        put(&v, 4);
        return *this;
    }
    // Adds bytes with no token or length, so a test can write less data than an earlier length
    // promises.
    BinaryWriter& raw(std::string_view s)
    {
        bytes_.append(s);
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    void put(const void* p, size_t n) { bytes_.append(static_cast<const char*>(p), n); }
    std::string bytes_;
};

// Compresses a whole .x file (its 16-byte header then body) into the MSZIP
// form with blocks of `blockSize` bytes, each deflated with the previous
// block as its dictionary. `format` replaces the header's format field.
inline std::string mszip(const std::string& file, std::string_view format, size_t blockSize = 32768)
{
    // Keeps the 16-byte header and replaces the format field at bytes 8 to 11; for example, "bin "
    // becomes "bzip".
    std::string out = file.substr(0, 16);
    out.replace(8, 4, format);
    // The total counts the header as well as the body.
    uint32_t total = uint32_t(file.size());
    out.append(reinterpret_cast<const char*>(&total), 4);
    const std::string body = file.substr(16);
    for (size_t pos = 0; pos < body.size(); pos += blockSize) {
        const size_t n = std::min(blockSize, body.size() - pos);
        z_stream z{};
        // Negative window bits select raw deflate, with no zlib header or checksum around each
        // block.
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (pos > 0) {
            // The dictionary is up to blockSize body bytes just before this block; with 64-byte
            // blocks, it is the previous 64 bytes.
            const size_t dict = std::min<size_t>(pos, blockSize);
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(body.data() + pos - dict), uInt(dict));
        }
        // deflateBound bounds the output size for n input bytes, and 16 more bytes give slack. A
        // single Z_FINISH call therefore completes each block.
        std::vector<unsigned char> packed(deflateBound(&z, uLong(n)) + 16);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + pos));
        z.avail_in = uInt(n);
        z.next_out = packed.data();
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FINISH);
        const size_t packedSize = packed.size() - z.avail_out;
        deflateEnd(&z);
        // Each block starts with its uncompressed size, then its stored size, both 16-bit. The
        // stored size counts the two "CK" bytes as well as the deflate data.
        const uint16_t sizes[2] = {uint16_t(n), uint16_t(packedSize + 2)};
        out.append(reinterpret_cast<const char*>(sizes), 4);
        out.append("CK");
        out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    }
    return out;
}

}  // namespace xfile_test
