#pragma once

// Builds pack streams byte by byte, including damaged ones.

#include <zlib.h>

#include <optional>

#include "database/pack_format.h"
#include "database_test_support.h"
#include "lzma_block_encoder.h"

namespace dbtest {

using Bytes = std::vector<uint8_t>;

inline Bytes toBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes lzmaBlock(const std::string& content)
{
    Bytes block;
    std::string error;
    EXPECT_TRUE(encodeLzmaBlock(toBytes(content), 1, block, error)) << error;
    return block;
}

// One directory record and its (unscrambled) block.
struct RawRecord {
    std::string directoryName; // as written, ".7ztmp" included
    Bytes block;
    std::optional<int32_t> storedSize; // the block's size unless forged
};

struct RawPack {
    explicit RawPack(std::vector<RawRecord> list) : records(std::move(list)) {}

    std::vector<RawRecord> records;
    std::optional<int32_t> entryCount;
    std::optional<int32_t> directorySize;
    Bytes directoryTail; // bytes appended to the directory
    bool omitLastZero = false;

    Bytes bytes() const
    {
        using namespace pack_format;
        Bytes directory;
        for (size_t i = 0; i < records.size(); ++i) {
            const RawRecord& r = records[i];
            directory.insert(directory.end(), r.directoryName.begin(), r.directoryName.end());
            if (omitLastZero && i + 1 == records.size())
                break;
            directory.push_back(0);
            appendU32(directory, static_cast<uint32_t>(r.storedSize.value_or(static_cast<int32_t>(r.block.size()))));
        }
        directory.insert(directory.end(), directoryTail.begin(), directoryTail.end());
        scramble(directory.data(), directory.size());
        Bytes out;
        appendU32(out, magic);
        appendU32(out, static_cast<uint32_t>(entryCount.value_or(static_cast<int32_t>(records.size()))));
        appendU32(out, static_cast<uint32_t>(directorySize.value_or(static_cast<int32_t>(directory.size()))));
        out.insert(out.end(), directory.begin(), directory.end());
        for (const RawRecord& r : records) {
            Bytes block = r.block;
            scramble(block.data(), block.size());
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }

    static void appendU32(Bytes& out, uint32_t value)
    {
        uint8_t four[4];
        pack_format::writeU32(four, value);
        out.insert(out.end(), four, four + 4);
    }
};

inline void writeFileBytes(const fs::path& path, const Bytes& bytes)
{
    writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

inline void writeGzipBytes(const fs::path& path, const Bytes& bytes)
{
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    ASSERT_EQ(gzclose(file), Z_OK);
}

} // namespace dbtest
