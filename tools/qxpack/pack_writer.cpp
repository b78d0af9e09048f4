/*
 * Builds pack files from named byte items. buildPackStream checks each name and content,
 * LZMA-encodes entries whose name has room for the marker and stores the rest, then hands the
 * blocks to assemblePackStream. That function scrambles each block and the directory and lays out
 * three 32-bit header words (magic, entry count, directory size), then the directory (each name, a
 * zero byte, the block size), then the blocks in the same order. writePack writes that stream,
 * gzipped on request, to a ".partial" file and renames it over the target only after the write
 * succeeded; collectFolder gathers the items from a folder tree.
 */
#include "pack_writer.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "database/pack_format.h"
#include "lzma_block_encoder.h"

namespace fs = std::filesystem;
using namespace pack_format;

namespace {

// Goes through writeU32, so every header and directory field shares the byte order pack_format
// defines.
void appendU32(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[4];
    writeU32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Sets error and returns false on the first rule broken. Zero bytes are refused because the
// directory ends each name with one, and lzmaMarker is refused because the writer itself appends
// it to flag compressed entries.
bool checkName(const std::string& name, std::string& error)
{
    if (name.empty()) {
        error = "empty entry name";
    } else if (name.size() > maxNameLength) {
        error = "name longer than " + std::to_string(maxNameLength) + " bytes: " + name.substr(0, 60) + "...";
    } else if (name.find('\0') != std::string::npos) {
        error = "name contains a zero byte";
    } else if (name.find(lzmaMarker) != std::string::npos) {
        error = std::string("name contains the reserved text \"") + lzmaMarker + "\": " + name;
    } else {
        return true;
    }
    return false;
}

// Returns false if the open, any write or the close fails; once opened the file is always closed,
// and the caller removes what is left.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, bool gzip)
{
    if (gzip) {
        gzFile file = gzopen(path.c_str(), "wb9");
        if (!file)
            return false;
        size_t done = 0;
        bool ok = true;
        while (ok && done < bytes.size()) {
            // gzwrite takes an unsigned length and returns an int, so data goes in chunks of at
            // most 2^30 bytes; 3 GiB is written as three chunks, and the loop stops at the first
            // short write.
            const unsigned chunk = static_cast<unsigned>(std::min<size_t>(bytes.size() - done, 1u << 30));
            ok = gzwrite(file, bytes.data() + done, chunk) == static_cast<int>(chunk);
            done += chunk;
        }
        return gzclose(file) == Z_OK && ok;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

// Items are handled in the order given; the first bad name, empty content or encoder failure sets
// error naming the item and returns before stream is touched.
bool buildPackStream(const std::vector<PackItem>& items, const PackWriteOptions& options,
                     std::vector<uint8_t>& stream, std::string& error)
{
    std::vector<PackBlock> blocks;
    blocks.reserve(items.size());
    for (const PackItem& item : items) {
        if (!checkName(item.name, error))
            return false;
        // collectFolder already skips empty files, so this only catches items built by other
        // callers.
        if (item.content.empty()) {
            error = "empty content: " + item.name;
            return false;
        }
        PackBlock entry{item.name, {}};
        // The marker counts against the name length; a name too long to carry
        // it is stored instead.
        const bool compress = options.lzma && item.name.size() + std::strlen(lzmaMarker) <= maxNameLength;
        if (compress) {
            if (!encodeLzmaBlock(item.content, options.preset, entry.block, error)) {
                error += ": " + item.name;
                return false;
            }
            // Only the directory name gets the marker; item.name stays as given for messages.
            entry.directoryName += lzmaMarker;
        } else {
            entry.block = item.content;
        }
        blocks.push_back(std::move(entry));
    }
    return assemblePackStream(std::move(blocks), stream, error);
}

// The size checks run before stream is cleared, so on failure stream keeps its earlier contents.
// Every count and size written fits in a signed 32-bit value.
bool assemblePackStream(std::vector<PackBlock> blocks, std::vector<uint8_t>& stream, std::string& error)
{
    std::vector<uint8_t> directory;
    for (PackBlock& entry : blocks) {
        if (entry.block.size() > INT32_MAX) {
            error = "entry too large: " + entry.directoryName;
            return false;
        }
        // Scrambling works in place on the same length, so the recorded size is the stored size,
        // which is the compressed size for LZMA entries.
        scramble(entry.block.data(), entry.block.size());
        directory.insert(directory.end(), entry.directoryName.begin(), entry.directoryName.end());
        directory.push_back(0);
        appendU32(directory, static_cast<uint32_t>(entry.block.size()));
    }
    if (directory.size() > INT32_MAX || blocks.size() > INT32_MAX) {
        error = "directory too large";
        return false;
    }
    scramble(directory.data(), directory.size());

    // With LZMA off, entries "a" and "bc" give a directory of (1+1+4)+(2+1+4) = 13 bytes after the
    // 12-byte header, so blocks start at offset 25.
    stream.clear();
    appendU32(stream, magic);
    appendU32(stream, static_cast<uint32_t>(blocks.size()));
    appendU32(stream, static_cast<uint32_t>(directory.size()));
    stream.insert(stream.end(), directory.begin(), directory.end());
    for (const PackBlock& entry : blocks)
        stream.insert(stream.end(), entry.block.begin(), entry.block.end());
    return true;
}

bool writePack(const std::string& path, const std::vector<PackItem>& items, const PackWriteOptions& options,
               std::string& error)
{
    std::vector<uint8_t> stream;
    if (!buildPackStream(items, options, stream, error))
        return false;
    // Writing beside the target first means a failed write never truncates an existing pack at
    // path; the temporary is removed on either failure.
    const std::string temporary = path + ".partial";
    if (!writeFileBytes(temporary, stream, options.gzip)) {
        std::remove(temporary.c_str());
        error = "cannot write " + temporary;
        return false;
    }
    std::error_code failure;
    fs::rename(temporary, path, failure);
    if (failure) {
        std::remove(temporary.c_str());
        error = "cannot replace " + path + ": " + failure.message();
        return false;
    }
    return true;
}

// Appends to items, keeping what was already there, and sorts the whole vector at the end. Errors
// come back through error codes, so filesystem failures return false rather than throw.
bool collectFolder(const std::string& folder, bool backslash, std::vector<PackItem>& items,
                   std::vector<std::string>& skipped, std::string& error, const std::string& exclude)
{
    std::error_code failure;
    std::error_code ignored;
    // Paths are compared in weakly_canonical form so different spellings of the excluded file
    // still match; a failure to canonicalise is ignored.
    const fs::path excluded = exclude.empty() ? fs::path() : fs::weakly_canonical(exclude, ignored);
    if (!fs::is_directory(folder, failure)) {
        error = "not a folder: " + folder;
        return false;
    }
    fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink, failure);
    for (; !failure && it != fs::recursive_directory_iterator(); it.increment(failure)) {
        if (!it->is_regular_file(failure))
            continue;
        if (!excluded.empty() && fs::weakly_canonical(it->path(), ignored) == excluded)
            continue;
        // With folder "data", the file data/gfx/a.png becomes "gfx/a.png", or "gfx\a.png" when
        // backslash is set.
        std::string name = it->path().lexically_relative(folder).generic_string();
        if (backslash)
            std::replace(name.begin(), name.end(), '/', '\\');
        std::ifstream in(it->path(), std::ios::binary);
        PackItem item{name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})};
        // A stream failure other than reaching end of file aborts the whole collection.
        if (!in.good() && !in.eof()) {
            error = "cannot read " + it->path().string();
            return false;
        }
        if (item.content.empty())
            skipped.push_back(name);
        else
            items.push_back(std::move(item));
    }
    if (failure) {
        error = "cannot walk " + folder + ": " + failure.message();
        return false;
    }
    // Byte-wise string order makes the pack's entry order independent of directory iteration
    // order.
    std::sort(items.begin(), items.end(), [](const PackItem& a, const PackItem& b) { return a.name < b.name; });
    return true;
}
