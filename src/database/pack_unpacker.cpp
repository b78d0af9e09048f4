/*
 * Reads a pack file through zlib, whether it is gzip-compressed or plain, into a PackContents. The
 * reading is strictly forward, with no seeking: the header, then the directory block, then each
 * entry's block in directory order, so every block must be consumed even when its entry is
 * dropped. GzStream wraps the zlib handle and sizes each block buffer by what the file could
 * really hold. Unpacker parses the directory into records, then fills contents.entries from the
 * blocks. Every problem() call sets contents.failed and logs a phrase, and reading stops only
 * where the position of later blocks is lost.
 */
#include "database/pack_unpacker.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "database/lzma_block_decoder.h"
#include "database/pack_format.h"

namespace {

using pack_format::readU32;

// The name has already been cut at the LZMA marker, and compression is chosen from that marker.
struct DirectoryRecord {
    std::string name;
    int compression = pack_format::stored;
    int32_t storedSize = 0;
    bool nameTooLong = false; // dropped, but its block is still skipped
};

using Block = std::unique_ptr<uint8_t, PackEntry::FreeBytes>;

// A block's first allocation is what the file can hold at most (a plain
// file) or a few times the file (gzip); beyond that it grows geometrically
// as data arrives, so a forged size cannot claim memory the stream lacks.
constexpr size_t gzipExpansionGuess = 4;
// This is added to the gzip guess so small compressed files still start with room: a 10,000-byte
// gzip file starts at 40,000 + 262,144 = 302,144 bytes.
constexpr size_t minimumAllocation = size_t(256) << 10;
// This floor covers a plain file whose size stat could not give, where the guess would be 0.
constexpr size_t minimumGrowth = 4096;
// gzread takes an unsigned length and returns an int count, so chunks of 1 GiB keep the count in
// range.
constexpr unsigned maxReadChunk = 1u << 30;

class GzStream {
public:
    explicit GzStream(const std::string& path) : file_(gzopen(path.c_str(), "rb"))
    {
        struct stat info;
        // fileSize_ is the size on disk, compressed for gzip, and stays 0 when stat fails or the
        // file is empty.
        if (::stat(path.c_str(), &info) == 0 && info.st_size > 0)
            fileSize_ = static_cast<size_t>(info.st_size);
    }
    ~GzStream()
    {
        if (file_)
            gzclose(file_);
    }
    GzStream(const GzStream&) = delete;
    GzStream& operator=(const GzStream&) = delete;

    bool isOpen() const { return file_ != nullptr; }

    // Reads up to size bytes; returns how many arrived.
    size_t read(uint8_t* buffer, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            const unsigned want = static_cast<unsigned>(std::min<size_t>(size - done, maxReadChunk));
            const int got = gzread(file_, buffer + done, want);
            // gzread returns 0 at the end and -1 on an error, and either way the caller sees a
            // short count.
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        return done;
    }

    // Reads a block of the given size into a malloc'd buffer; returns how
    // many bytes arrived (fewer when the stream ends early).
    size_t readBlock(size_t size, Block& block)
    {
        // gzdirect is true for a file that is not gzip, which cannot yield more bytes than its own
        // size.
        const size_t likely = gzdirect(file_) ? fileSize_ : fileSize_ * gzipExpansionGuess + minimumAllocation;
        size_t capacity = std::min(size, std::max(likely, minimumGrowth));
        // Asking for at least one byte keeps a zero-size block, such as an empty directory, from
        // depending on malloc(0).
        block.reset(static_cast<uint8_t*>(std::malloc(std::max<size_t>(capacity, 1))));
        size_t done = 0;
        while (block) {
            done += read(block.get() + done, capacity - done);
            // A count below capacity means the stream ended, and capacity equal to size means the
            // block is complete.
            if (done < capacity || capacity == size)
                break;
            // For a 1,000,000-byte block from that 10,000-byte gzip file, capacity goes 302,144,
            // then 604,288, then 1,000,000.
            capacity = std::min(size, capacity * 2);
            auto* grown = static_cast<uint8_t*>(std::realloc(block.get(), capacity));
            if (!grown)
                break;
            (void)block.release();
            block.reset(grown);
        }
        // An allocation failure reports 0 bytes, which any nonzero size treats as a stream that
        // ended early.
        return block ? done : 0;
    }

private:
    gzFile file_;
    size_t fileSize_ = 0;
};

class Unpacker {
public:
    Unpacker(GzStream& stream, PackContents& contents) : stream_(stream), contents_(contents) {}

    void run()
    {
        std::vector<DirectoryRecord> records;
        if (readDirectory(records))
            readBlocks(records);
    }

private:
    void problem(std::string text)
    {
        contents_.failed = true;
        contents_.problems.push_back(std::move(text));
    }

    bool readDirectory(std::vector<DirectoryRecord>& records)
    {
        uint8_t header[pack_format::headerSize];
        if (stream_.read(header, sizeof header) != sizeof header) {
            problem("stream ends inside the header");
            return false;
        }
        if (readU32(header) != pack_format::magic) {
            problem("wrong magic");
            return false;
        }
        // The fields are read unsigned and reinterpreted, so a set high bit shows up as a negative
        // value and is refused.
        const auto entryCount = static_cast<int32_t>(readU32(header + 4));
        const auto directorySize = static_cast<int32_t>(readU32(header + 8));
        if (entryCount < 0) {
            problem("negative entry count " + std::to_string(entryCount));
            return false;
        }
        if (directorySize < 0) {
            problem("negative directory size " + std::to_string(directorySize));
            return false;
        }
        Block directory;
        const size_t size = static_cast<size_t>(directorySize);
        // Every block follows the directory, so a short directory ends the whole unpacking.
        if (stream_.readBlock(size, directory) != size) {
            problem("stream ends inside the directory");
            return false;
        }
        // The directory is unscrambled as its own block, with byte indices starting at 0.
        pack_format::unscramble(directory.get(), size);
        // True is returned even when parsing stopped early, so the blocks of the records parsed
        // before the damage are still read.
        parseDirectory(directory.get(), size, entryCount, records);
        return true;
    }

    void parseDirectory(const uint8_t* directory, size_t size, int32_t entryCount,
                        std::vector<DirectoryRecord>& records)
    {
        size_t offset = 0;
        for (int32_t index = 0; index < entryCount; ++index) {
            const auto* start = directory + offset;
            // Once offset reaches size the search covers zero bytes and finds nothing, so an
            // entryCount larger than the directory holds is reported here.
            const auto* zero = static_cast<const uint8_t*>(std::memchr(start, 0, size - offset));
            if (!zero) {
                problem("record " + std::to_string(index) + ": name without its zero byte");
                return;
            }
            const size_t nameLength = static_cast<size_t>(zero - start);
            // The four size bytes must fit after the name's zero byte.
            if (offset + nameLength + 1 + 4 > size) {
                problem("record " + std::to_string(index) + " runs past the directory");
                return;
            }
            DirectoryRecord record;
            record.name.assign(reinterpret_cast<const char*>(start), nameLength);
            record.storedSize = static_cast<int32_t>(readU32(zero + 1));
            // The name is cut at the first marker and the rest is discarded: "x.7ztmp.bin" becomes
            // "x", compressed with LZMA.
            const size_t marker = record.name.find(pack_format::lzmaMarker);
            if (marker != std::string::npos) {
                record.name.resize(marker);
                record.compression = pack_format::lzma;
            }
            offset += nameLength + 1 + 4;
            record.nameTooLong = nameLength > pack_format::maxNameLength;
            if (record.nameTooLong)
                problem("record " + std::to_string(index) + ": name longer than " +
                        std::to_string(pack_format::maxNameLength) + " bytes");
            // names receives every parsed record, including over-long names and duplicates.
            contents_.names.push_back(record.name);
            records.push_back(std::move(record));
        }
    }

    void readBlocks(const std::vector<DirectoryRecord>& records)
    {
        for (const DirectoryRecord& record : records) {
            if (record.storedSize < 0) {
                // Where the following blocks start is unknown from here on.
                problem(record.name + ": negative stored size " + std::to_string(record.storedSize));
                return;
            }
            const bool duplicate = contents_.entries.count(record.name) != 0;
            PackEntry scratch;
            // A duplicate fills a scratch entry, so the first entry keeps its sizes and bytes
            // while this block is still consumed.
            PackEntry& entry = duplicate ? scratch : contents_.entries[record.name];
            entry.compression = record.compression;
            entry.storedSize = record.storedSize;
            if (duplicate)
                problem(record.name + ": listed twice; the first stays");

            const size_t size = static_cast<size_t>(record.storedSize);
            // Nothing is read for a zero size, so the stream is still at the next block and
            // reading goes on, with the entry left without bytes.
            if (size == 0) {
                problem(record.name + ": stored size 0");
                continue;
            }
            Block block;
            const size_t got = stream_.readBlock(size, block);
            if (got != size) {
                problem(record.name + ": stream ends inside its block (" + std::to_string(got) + " of " +
                        std::to_string(size) + " bytes)");
                // The stream has run out, so no later block can be read.
                return;
            }
            // Dropped records are skipped only after their block is read, which keeps the stream
            // aligned for the next record.
            if (duplicate || record.nameTooLong)
                continue;
            pack_format::unscramble(block.get(), size);
            if (record.compression == pack_format::lzma) {
                std::string what;
                if (!decodeLzmaBlock(block.get(), size, entry, what))
                    problem(record.name + ": " + what);
            } else if (size > INT_MAX) {
                problem(record.name + ": too large");
            } else {
                entry.bytes = std::move(block);
                entry.size = static_cast<int>(size);
            }
        }
    }

    GzStream& stream_;
    PackContents& contents_;
};

} // namespace

void unpackPack(const std::string& path, PackContents& contents)
{
    // This is set before opening, so even a file that cannot be opened counts as the one attempt.
    contents.unpacked = true;
    GzStream stream(path);
    if (!stream.isOpen()) {
        contents.failed = true;
        contents.problems.push_back("cannot open");
        return;
    }
    Unpacker(stream, contents).run();
}

bool packHasMagic(const std::string& path)
{
    GzStream stream(path);
    uint8_t bytes[4];
    // Only the first four bytes are read, decompressed when the file is gzip.
    return stream.isOpen() && stream.read(bytes, 4) == 4 && readU32(bytes) == pack_format::magic;
}
