// The packed database over packs made by the pack writer: round trips and
// the registry behaviour that differs from the filesystem database.

#include "database/data_handler_raw.h"
#include "database/database_packed_file.h"
#include "database/null_destruct.h"
#include "pack_test_support.h"
#include "pack_writer.h"

using namespace dbtest;

namespace {

using RawHandle = QXSmartPointer<void, NullDestruct>;

// A folder of varied content: text, binary, nested folders, an empty file
// and a name of the longest length a pack allows.
std::map<std::string, std::string> writeVariedFolder(const fs::path& root)
{
    std::map<std::string, std::string> files;
    std::string binary;
    for (int i = 0; i < 300000; ++i)
        binary.push_back(static_cast<char>((i * 7919) ^ (i >> 5)));
    files["main.demo"] = "scene intro 0 10\n";
    files["splash.jpg"] = std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + binary.substr(0, 5000);
    files["textures/stone/wall.dds"] = binary;
    files["a/b/c/d/deep.txt"] = std::string(100000, 'z');
    files["zero\x01byte.bin"] = std::string("\0\0\0\x01", 4);
    // 2047 bytes: eight folders of 250 characters, then a 39-byte file name.
    std::string longName;
    for (int i = 0; i < 8; ++i)
        longName += std::string(250, static_cast<char>('a' + i)) + "/";
    longName += std::string(2047 - longName.size(), 'n');
    files[longName] = "long";
    for (const auto& [name, content] : files)
        writeBytes(root / name, content);
    writeBytes(root / "empty.txt", "");
    return files;
}

std::string loadRaw(QXDatabasePackedFile& database, const std::string& name, std::string& error)
{
    QXDataHandler_Raw handler;
    RawHandle handle;
    if (!database.loadData(name, handler, handle, 0, error))
        return "<failed>";
    std::string bytes(static_cast<const char*>(handle.object), static_cast<size_t>(database.getDataSize(name)));
    delete[] static_cast<char*>(handle.object);
    return bytes;
}

} // namespace

TEST(PackedDatabase, RoundTripServesEveryFileByteIdentical)
{
    ScratchFolder folder;
    const auto files = writeVariedFolder("content");
    std::vector<PackItem> items;
    std::vector<std::string> skipped;
    std::string error;
    ASSERT_TRUE(collectFolder("content", false, items, skipped, error)) << error;
    EXPECT_EQ(skipped, std::vector<std::string>{"empty.txt"});
    ASSERT_EQ(items.size(), files.size());

    for (const bool lzma : {true, false}) {
        for (const bool gzip : {false, true}) {
            SCOPED_TRACE(std::string(lzma ? "lzma" : "stored") + (gzip ? " gzip" : " plain"));
            ASSERT_TRUE(writePack("demo.dat", items, PackWriteOptions{lzma, gzip, 1}, error)) << error;
            QXDatabasePackedFile database;
            ASSERT_TRUE(database.open("demo.dat"));
            for (const auto& [name, content] : files) {
                EXPECT_EQ(loadRaw(database, name, error), content) << name.substr(0, 40) << " " << error;
                EXPECT_EQ(database.getDataSize(name), static_cast<int>(content.size()));
            }
            EXPECT_EQ(loadRaw(database, "empty.txt", error), "<failed>");
            EXPECT_EQ(error, "Cannot find packed data: empty.txt");
            const PackContents& contents = database.packContents();
            EXPECT_FALSE(contents.failed) << (contents.problems.empty() ? "" : contents.problems[0]);
            EXPECT_EQ(contents.entries.begin()->second.compression, lzma ? pack_format::lzma : pack_format::stored);
        }
    }
}

// Unpacking ahead on a worker thread serves the same bytes; a pack opened
// after it started replaces it as before any lookup; a database that is
// dropped while unpacking waits for the worker.
TEST(PackedDatabase, UnpackingOnAWorkerThreadServesTheSame)
{
    ScratchFolder folder;
    const auto files = writeVariedFolder("content");
    std::vector<PackItem> items;
    std::vector<std::string> skipped;
    std::string error;
    ASSERT_TRUE(collectFolder("content", false, items, skipped, error)) << error;
    ASSERT_TRUE(writePack("demo.dat", items, PackWriteOptions{true, true, 1}, error)) << error;
    ASSERT_TRUE(writePack("other.dat", {PackItem{"only.txt", toBytes("the other pack")}}, PackWriteOptions{}, error))
        << error;

    {
        QXDatabasePackedFile database;
        ASSERT_TRUE(database.open("demo.dat"));
        database.unpackInBackground();
        database.unpackInBackground(); // a second call changes nothing
        for (const auto& [name, content] : files)
            EXPECT_EQ(loadRaw(database, name, error), content) << name.substr(0, 40) << " " << error;
        EXPECT_EQ(loadRaw(database, "empty.txt", error), "<failed>");
        EXPECT_FALSE(database.packContents().failed);
    }
    {
        QXDatabasePackedFile database;
        ASSERT_TRUE(database.open("demo.dat"));
        database.unpackInBackground();
        ASSERT_TRUE(database.open("other.dat"));
        EXPECT_EQ(loadRaw(database, "only.txt", error), "the other pack") << error;
        EXPECT_EQ(loadRaw(database, "main.demo", error), "<failed>");
    }
    {
        QXDatabasePackedFile database;
        ASSERT_TRUE(database.open("demo.dat"));
        database.unpackInBackground();
    }
}

TEST(PackedDatabase, BackslashNamesAreKeptAsWritten)
{
    ScratchFolder folder;
    writeBytes("content/textures/a.jpg", "picture");
    std::vector<PackItem> items;
    std::vector<std::string> skipped;
    std::string error;
    ASSERT_TRUE(collectFolder("content", true, items, skipped, error));
    ASSERT_TRUE(writePack("demo.dat", items, PackWriteOptions{}, error));
    QXDatabasePackedFile database;
    ASSERT_TRUE(database.open("demo.dat"));
    EXPECT_EQ(loadRaw(database, "textures\\a.jpg", error), "picture");
    EXPECT_EQ(loadRaw(database, "textures/a.jpg", error), "<failed>");
}

TEST(PackedDatabase, OpenChecksTheMagicOfPlainAndGzipFiles)
{
    ScratchFolder folder;
    const Bytes pack = RawPack{{{"a", toBytes("x"), {}}}}.bytes();
    writeFileBytes("plain.dat", pack);
    writeGzipBytes("packed.dat", pack);
    writeBytes("short.dat", "\xcc\xbd");
    writeBytes("other.dat", "\xcc\xbd\x88\xa5 and more");
    QXDatabasePackedFile database;
    EXPECT_TRUE(database.open("plain.dat"));
    EXPECT_TRUE(database.open("packed.dat"));
    EXPECT_FALSE(database.open("short.dat"));
    EXPECT_FALSE(database.open("other.dat"));
    EXPECT_FALSE(database.open("missing.dat"));
}

TEST(PackedDatabase, MarkerSelectsLzmaAndIsCutFromTheName)
{
    ScratchFolder folder;
    const Bytes block = lzmaBlock("decoded picture");
    RawPack pack{{{"textures/a.jpg.7ztmp", block, {}}, {"textures/b.jpg", block, {}}, {"zero", toBytes("x"), 0}}};
    writeFileBytes("demo.dat", pack.bytes());
    QXDatabasePackedFile database;
    ASSERT_TRUE(database.open("demo.dat"));
    std::string error;
    EXPECT_EQ(loadRaw(database, "textures/a.jpg", error), "decoded picture");
    EXPECT_EQ(loadRaw(database, "textures/b.jpg", error), std::string(block.begin(), block.end()));
    EXPECT_EQ(loadRaw(database, "textures/a.jpg.7ztmp", error), "<failed>");
    EXPECT_EQ(loadRaw(database, "zero", error), "<failed>"); // stored size 0
    EXPECT_EQ(error, "Cannot find packed data: zero");
}

TEST(PackedDatabase, RegistryKeysCountersAndSizes)
{
    ScratchFolder folder;
    writeFileBytes("demo.dat", RawPack{{{"a.fx", toBytes("effect"), {}}, {"b.fx", toBytes("bee"), {}}}}.bytes());
    QXDatabasePackedFile database;
    ASSERT_TRUE(database.open("demo.dat"));
    Tracked::alive = 0;
    TrackedHandler handler;
    std::string error;

    EXPECT_EQ(database.getDataSize("a.fx"), 0); // nothing registered yet
    const int next = QXDatabasePackedFile::nextUniqueInstance();
    TrackedHandle u1, u2, u3, s1, s2;
    ASSERT_TRUE(database.loadData("a.fx", handler, u1, uniqueInstance, error));
    ASSERT_TRUE(database.loadData("a.fx", handler, u2, uniqueInstance, error));
    ASSERT_TRUE(database.loadData("b.fx", handler, u3, uniqueInstance, error));
    EXPECT_EQ(handler.loads, 3);
    EXPECT_NE(u1.object, u2.object);
    EXPECT_EQ(u2.object->text, "effect");
    EXPECT_TRUE(database.isLoaded("a.fx_" + std::to_string(next)));
    EXPECT_TRUE(database.isLoaded("a.fx_" + std::to_string(next + 1)));
    EXPECT_TRUE(database.isLoaded("b.fx_" + std::to_string(next + 2)));
    EXPECT_EQ(database.getDataSize("b.fx_" + std::to_string(next + 2)), 3);
    EXPECT_EQ(database.getDataSize("a.fx"), 0);

    ASSERT_TRUE(database.loadData("a.fx", handler, s1, 0, error));
    ASSERT_TRUE(database.loadData("a.fx", handler, s2, 0, error));
    EXPECT_EQ(handler.loads, 4);
    EXPECT_EQ(*s1.counter, 3);
    EXPECT_EQ(database.getDataSize("a.fx"), 6);

    EXPECT_FALSE(database.loadData("", handler, s1, 0, error));
    EXPECT_EQ(error, "QXDatabasePackedFile - Cannot open empty filename ");
    handler.failLoad = true;
    TrackedHandle failed;
    EXPECT_FALSE(database.loadData("b.fx", handler, failed, 0, error));
    EXPECT_EQ(error, "tracked handler refused");
    EXPECT_FALSE(database.isLoaded("b.fx"));
}

TEST(PackedDatabase, WritesGoToLooseFilesOnly)
{
    ScratchFolder folder;
    writeFileBytes("demo.dat", RawPack{{{"notes.txt", toBytes("packed text"), {}}}}.bytes());
    QXDatabasePackedFile database;
    ASSERT_TRUE(database.open("demo.dat"));
    std::string error;
    EXPECT_TRUE(database.writeFile("written.txt", "abc", 3, error));
    EXPECT_FALSE(fs::exists("written.txt"));

    TrackedHandler handler;
    TrackedHandle handle;
    EXPECT_FALSE(database.saveData("notes.txt", handler, error));
    EXPECT_EQ(error, "QXDatabasePackedFile::saveData - no such registered filename: notes.txt");
    ASSERT_TRUE(database.loadData("notes.txt", handler, handle, 0, error));
    ASSERT_TRUE(database.saveData("notes.txt", handler, error)) << error;
    EXPECT_EQ(readBytes("notes.txt"), "packed text");

    fs::create_directory("dir.txt");
    writeFileBytes("demo.dat", RawPack{{{"dir.txt", toBytes("x"), {}}}}.bytes());
    QXDatabasePackedFile second;
    ASSERT_TRUE(second.open("demo.dat"));
    ASSERT_TRUE(second.loadData("dir.txt", handler, handle, 0, error));
    EXPECT_FALSE(second.saveData("dir.txt", handler, error));
    EXPECT_EQ(error, "QXDatabasePackedFile - Cannot create file: dir.txt");
}

TEST(PackedDatabase, ReleaseUnusedEndsResourcesButKeepsTheBytes)
{
    ScratchFolder folder;
    writeFileBytes("demo.dat", RawPack{{{"a", toBytes("aa"), {}}}}.bytes());
    QXDatabasePackedFile database;
    ASSERT_TRUE(database.open("demo.dat"));
    Tracked::alive = 0;
    TrackedHandler handler;
    std::string error;
    { TrackedHandle passing; ASSERT_TRUE(database.loadData("a", handler, passing, 0, error)); }
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_TRUE(database.releaseUnused());
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_FALSE(database.isLoaded("a"));
    TrackedHandle again;
    ASSERT_TRUE(database.loadData("a", handler, again, 0, error));
    EXPECT_EQ(again.object->text, "aa");
}
