// Damaged and hostile packs: bad entries are dropped, good ones stay
// readable, one log line says what was wrong, memory stays bounded.

#include <sys/resource.h>

#include <functional>

#include "database/data_handler_raw.h"
#include "database/database_packed_file.h"
#include "database/null_destruct.h"
#include "pack_test_support.h"

using namespace dbtest;

namespace {

// One damage scenario: how to build the pack bytes, which lookup names must still load, and the
// phrase the single log line must contain.
struct DamageCase {
    const char* what;
    std::function<Bytes()> build;
    std::vector<std::string> readable;
    const char* reported; // phrase expected in the log line
};

// Text that compresses, but not to nothing.
std::string lzmaContent()
{
    // Line numbers vary, so the LZMA block holds real compressed data rather than a tiny run.
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += "line " + std::to_string(i * i % 977) + "\n";
    return text;
}

// Three good entries (stored, LZMA, stored) around which damage is built.
RawPack goodPack()
{
    // The middle record is named two.bin.7ztmp in the directory but is looked up as two.bin, so
    // the suffix is not part of the entry name.
    return RawPack{{{"one.txt", toBytes("first entry"), {}},
                    {"two.bin.7ztmp", lzmaBlock(lzmaContent()), {}},
                    {"three.txt", toBytes("third entry"), {}}}};
}

// Overwrites the field-th 32-bit word of the LZMA block header; the cases below use field 0 as the
// packed size, 1 as the unpacked size and 2 to 4 as lc, lp and pb.
Bytes withLzmaHeaderField(size_t field, uint32_t value)
{
    RawPack pack = goodPack();
    pack_format::writeU32(pack.records[1].block.data() + 4 * field, value);
    return pack.bytes();
}

Bytes truncated(Bytes bytes, size_t drop)
{
    // Cutting the tail simulates a stream that ends early; 4 bytes off the good pack leaves
    // three.txt with 7 of its 11 bytes.
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// The lookup names of the three good entries; every case checks all of them.
const std::vector<std::string> all = {"one.txt", "two.bin", "three.txt"};
const std::vector<std::string> none = {};

std::vector<DamageCase> damageCases()
{
    // Damage to the header or directory bounds loses every entry; a bad name drops just that
    // record; a bad stored size or a cut drops that entry and the ones after it; a bad LZMA header
    // drops only two.bin.
    return {
        {"negative entry count", [] { RawPack p = goodPack(); p.entryCount = -1; return p.bytes(); }, none,
         "negative entry count -1"},
        {"count beyond the records",
         [] { RawPack p = goodPack(); p.entryCount = 0x7fffffff; return p.bytes(); }, all,
         "record 3: name without its zero byte"},
        {"negative directory size", [] { RawPack p = goodPack(); p.directorySize = -5; return p.bytes(); }, none,
         "negative directory size -5"},
        {"directory larger than the stream",
         [] { RawPack p = goodPack(); p.directorySize = 0x7fffff00; return p.bytes(); }, none,
         "stream ends inside the directory"},
        {"record running past the directory",
         [] { RawPack p = goodPack(); p.entryCount = 4; p.directoryTail = toBytes(std::string("x\0\1\2", 4)); return p.bytes(); },
         all, "record 3 runs past the directory"},
        {"name without its zero byte",
         [] { RawPack p = goodPack(); p.records.push_back({"dangling", {}, {}}); p.omitLastZero = true; return p.bytes(); },
         all, "record 3: name without its zero byte"},
        {"name over 2047 bytes",
         [] { RawPack p = goodPack(); p.records[0].directoryName = std::string(2048, 'n'); return p.bytes(); },
         {"two.bin", "three.txt"}, "record 0: name longer than 2047 bytes"},
        {"negative stored size",
         [] { RawPack p = goodPack(); p.records[1].storedSize = -20; return p.bytes(); }, {"one.txt"},
         "two.bin: negative stored size -20"},
        {"stored size past the stream",
         [] { RawPack p = goodPack(); p.records[2].storedSize = 0x7ffffff0; return p.bytes(); },
         {"one.txt", "two.bin"}, "three.txt: stream ends inside its block"},
        {"stream ends inside a block", [] { return truncated(goodPack().bytes(), 4); }, {"one.txt", "two.bin"},
         "three.txt: stream ends inside its block (7 of 11 bytes)"},
        {"stream ends inside the header", [] { return truncated(goodPack().bytes(), goodPack().bytes().size() - 6); },
         none, "stream ends inside the header"},
        {"duplicate name",
         [] { RawPack p = goodPack(); p.records[2].directoryName = "one.txt"; return p.bytes(); },
         {"one.txt", "two.bin"}, "one.txt: listed twice"},
        {"LZMA block shorter than its header",
         [] { RawPack p = goodPack(); p.records[1].block.resize(12); return p.bytes(); }, {"one.txt", "three.txt"},
         "two.bin: LZMA block shorter than its header"},
        {"LZMA packed size past the block", [] { return withLzmaHeaderField(0, 0xffffffffu); },
         {"one.txt", "three.txt"}, "two.bin: LZMA packed size runs past its block"},
        {"LZMA unpacked size beyond any stream", [] { return withLzmaHeaderField(1, 0xfffffff0u); },
         {"one.txt", "three.txt"}, "two.bin: LZMA unpacked size out of range"},
        {"LZMA unpacked size larger than the data", [] { return withLzmaHeaderField(1, static_cast<uint32_t>(lzmaContent().size() + 100)); },
         {"one.txt", "three.txt"}, "two.bin: LZMA stream ends before its unpacked size"},
        {"LZMA lc out of range", [] { return withLzmaHeaderField(2, 9); }, {"one.txt", "three.txt"},
         "two.bin: LZMA lc/lp/pb out of range"},
        {"LZMA lc + lp over 4", [] { return withLzmaHeaderField(3, 2); }, {"one.txt", "three.txt"},
         "two.bin: LZMA lc/lp/pb out of range"},
        {"LZMA pb out of range", [] { return withLzmaHeaderField(4, 0x80000000u); }, {"one.txt", "three.txt"},
         "two.bin: LZMA lc/lp/pb out of range"},
        {"LZMA stream cut short",
         [] {
             RawPack p = goodPack();
             Bytes& block = p.records[1].block;
             // Keeps half of the compressed data and rewrites the packed size to match, so the
             // header checks pass and the failure comes from decoding; hence only the prefix
             // "two.bin: LZMA" is expected.
             block.resize(pack_format::lzmaHeaderSize + (block.size() - pack_format::lzmaHeaderSize) / 2);
             pack_format::writeU32(block.data(), static_cast<uint32_t>(block.size() - pack_format::lzmaHeaderSize));
             return p.bytes();
         },
         {"one.txt", "three.txt"}, "two.bin: LZMA"},
        {"stored size 0", [] { RawPack p = goodPack(); p.records[2].storedSize = 0; return truncated(p.bytes(), 11); },
         {"one.txt", "two.bin"}, "three.txt: stored size 0"},
    };
}

// The NullDestruct handle never frees what the raw handler copied, so the copy is freed through
// lastBuffer once it is in a string; failure gives an empty string, and no good entry is empty.
std::string load(QXDatabasePackedFile& database, const std::string& name, std::string& error)
{
    QXDataHandler_Raw handler;
    QXSmartPointer<void, NullDestruct> handle;
    if (!database.loadData(name, handler, handle, 0, error))
        return "";
    std::string bytes(static_cast<const char*>(handle.object), static_cast<size_t>(handler.lastLength));
    delete[] handler.lastBuffer;
    return bytes;
}

// Address space capped, so a forged size that got allocated would fail the
// allocation (and the test) instead of passing quietly on overcommit.
class AddressSpaceCap {
public:
    // Lowers the soft address-space limit to the requested bytes, never above the hard limit; it
    // is skipped under AddressSanitizer, whose shadow memory needs far more address space.
    explicit AddressSpaceCap(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_AS, &previous_);
        rlimit capped = previous_;
        capped.rlim_cur = std::min(previous_.rlim_max, bytes);
        // active_ records whether the cap was applied, so the destructor restores the old limit
        // only in that case.
        active_ = !isSanitized() && ::setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap()
    {
        if (active_)
            ::setrlimit(RLIMIT_AS, &previous_);
    }

private:
    // Detects AddressSanitizer through GCC's macro or Clang's __has_feature.
    static bool isSanitized()
    {
#if defined(__SANITIZE_ADDRESS__)
        return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        return true;
#endif
#endif
        return false;
    }
    rlimit previous_{};
    bool active_ = false;
};

} // namespace

TEST(HostilePack, DamagedEntriesAreDroppedAndReportedOnce)
{
    ScratchFolder folder;
    for (const DamageCase& c : damageCases()) {
        SCOPED_TRACE(c.what);
        // Each case runs four ways: a plain or gzip-compressed file, unpacked at the first lookup
        // or on a worker thread.
        for (const auto& [gzip, background] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
            SCOPED_TRACE(gzip ? "gzip" : "plain");
            SCOPED_TRACE(background ? "unpacked on a worker thread" : "unpacked at the first lookup");
            const Bytes bytes = c.build();
            if (gzip)
                writeGzipBytes("demo.dat", bytes);
            else
                writeFileBytes("demo.dat", bytes);
            // A fresh capture per run clears earlier lines and installs the sink before the
            // database opens.
            LogCapture log;
            QXDatabasePackedFile database;
            std::string error;
            {
                // A 6 GiB cap for the open and every lookup, so a forged size that really got
                // allocated fails instead of passing on overcommit.
                AddressSpaceCap cap(rlim_t(6) << 30);
                // Opening succeeds even for a damaged pack; the damage only shows when entries are
                // looked up.
                ASSERT_TRUE(database.open("demo.dat"));
                if (background)
                    database.unpackInBackground();
                for (const std::string& name : all) {
                    const bool expected =
                        std::find(c.readable.begin(), c.readable.end(), name) != c.readable.end();
                    const std::string content = load(database, name, error);
                    EXPECT_EQ(!content.empty(), expected) << name;
                    if (!expected) {
                        // A dropped entry reports the same not-found message as a name that was
                        // never listed.
                        EXPECT_EQ(error, "Cannot find packed data: " + name);
                    }
                }
            }
            // However many lookups ran, a damaged pack yields exactly one log line, with the
            // pack's prefix and the case's phrase.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].rfind("QXDatabasePackedFile - Damaged pack demo.dat: ", 0), 0u) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.reported), std::string::npos) << log.lines()[0];
        }
    }
}

TEST(HostilePack, GoodEntriesReadWholeAndSilently)
{
    ScratchFolder folder;
    writeFileBytes("demo.dat", goodPack().bytes());
    LogCapture log;
    QXDatabasePackedFile database;
    ASSERT_TRUE(database.open("demo.dat"));
    std::string error;
    EXPECT_EQ(load(database, "one.txt", error), "first entry");
    EXPECT_EQ(load(database, "two.bin", error), lzmaContent());
    EXPECT_EQ(load(database, "three.txt", error), "third entry");
    EXPECT_TRUE(log.lines().empty());
}

TEST(HostilePack, DamagedDirectoryIsUnpackedOnlyOnce)
{
    ScratchFolder folder;
    RawPack pack = goodPack();
    // A single record whose name lacks its zero byte, so the directory is damaged.
    pack.records[0].directoryName = "one.txt";
    pack.omitLastZero = true;
    pack.records.resize(1);
    writeFileBytes("demo.dat", pack.bytes());
    LogCapture log;
    QXDatabasePackedFile database;
    ASSERT_TRUE(database.open("demo.dat"));
    std::string error;
    EXPECT_EQ(load(database, "one.txt", error), "");
    // The failed unpacking is kept: the good file on disk is not read again, lookups keep failing
    // and still only one line is logged.
    writeFileBytes("demo.dat", goodPack().bytes()); // a second unpacking would now succeed
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(load(database, "one.txt", error), "");
        EXPECT_EQ(error, "Cannot find packed data: one.txt");
    }
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(HostilePack, TruncatedGzipStreamKeepsTheEntriesBeforeTheCut)
{
    ScratchFolder folder;
    RawPack pack = goodPack();
    std::string noise;
    // These bytes vary enough that gzip cannot shrink them much, so cutting the compressed file in
    // half lands inside noise.bin.
    for (int i = 0; i < 200000; ++i)
        noise.push_back(static_cast<char>(i * 2654435761u >> 24));
    pack.records.push_back({"noise.bin", toBytes(noise), {}});
    writeGzipBytes("whole.dat", pack.bytes());
    const std::string whole = readBytes("whole.dat");
    writeBytes("demo.dat", whole.substr(0, whole.size() / 2));
    LogCapture log;
    QXDatabasePackedFile database;
    ASSERT_TRUE(database.open("demo.dat"));
    std::string error;
    // An entry lying wholly before the cut still loads in full.
    EXPECT_EQ(load(database, "three.txt", error), "third entry");
    EXPECT_EQ(load(database, "noise.bin", error), "");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("noise.bin: stream ends inside its block"), std::string::npos);
}
