// The filesystem database: loading, the registry, unique instances, writing.

#include <cstring>

#include "database/data_handler_text.h"
#include "database/database_filesystem.h"
#include "database/smart_pointer_typed.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

// Members are built in declaration order and destroyed in reverse, so the scratch folder is the
// working folder before the database exists and is removed only after the database is gone.
class FilesystemDatabase : public ::testing::Test {
protected:
    // Tracked::alive is static and shared by every test, so it is reset here to count only this
    // test's resources.
    void SetUp() override { Tracked::alive = 0; }
    ScratchFolder folder;
    QXDatabaseFilesystem database;
    TrackedHandler handler;
    std::string error;
};

} // namespace

TEST_F(FilesystemDatabase, SharedLoadReadsOnceAndCountsEveryHolder)
{
    writeBytes("a.fx", "effect");
    TrackedHandle first, second;
    ASSERT_TRUE(database.loadData("a.fx", handler, first, 0, error)) << error;
    ASSERT_TRUE(database.loadData("a.fx", handler, second, 0, error)) << error;
    EXPECT_EQ(handler.loads, 1);
    EXPECT_EQ(first.object, second.object);
    EXPECT_EQ(first.counter, second.counter);
    // Three holders share one counter: the two caller handles plus the clone the registry keeps,
    // while the handler ran only once.
    EXPECT_EQ(*first.counter, 3); // two callers and the registry's clone
    EXPECT_EQ(first.object->text, "effect");
    EXPECT_TRUE(database.isLoaded("a.fx"));
}

TEST_F(FilesystemDatabase, UniqueLoadsBuildPrivateCopiesUnderNumberedKeys)
{
    writeBytes("a.fx", "effect");
    // The unique-instance number is static and shared by every database, so expected keys are
    // computed from its current value rather than fixed numbers.
    const int next = QXDatabaseFilesystem::nextUniqueInstance();
    TrackedHandle first, second;
    // With uniqueInstance each load reads the file again and registers under the name plus "_" and
    // a number, leaving the plain name unregistered.
    ASSERT_TRUE(database.loadData("a.fx", handler, first, uniqueInstance, error)) << error;
    ASSERT_TRUE(database.loadData("a.fx", handler, second, uniqueInstance, error)) << error;
    EXPECT_EQ(handler.loads, 2);
    EXPECT_NE(first.object, second.object);
    // Each unique copy counts only its caller, so no registry holder is counted for it.
    EXPECT_EQ(*first.counter, 1);
    EXPECT_EQ(*second.counter, 1);
    EXPECT_TRUE(database.isLoaded("a.fx_" + std::to_string(next)));
    EXPECT_TRUE(database.isLoaded("a.fx_" + std::to_string(next + 1)));
    EXPECT_FALSE(database.isLoaded("a.fx"));
    EXPECT_EQ(QXDatabaseFilesystem::nextUniqueInstance(), next + 2);
}

TEST_F(FilesystemDatabase, UniqueLoadOfASharedNameSharesAndKeepsTheCounter)
{
    writeBytes("a.fx", "effect");
    TrackedHandle shared, unique;
    ASSERT_TRUE(database.loadData("a.fx", handler, shared, 0, error));
    const int next = QXDatabaseFilesystem::nextUniqueInstance();
    // The plain name is already registered as shared, so the unique request returns the shared
    // object, runs no load and consumes no number.
    ASSERT_TRUE(database.loadData("a.fx", handler, unique, uniqueInstance, error));
    EXPECT_EQ(unique.object, shared.object);
    EXPECT_EQ(handler.loads, 1);
    EXPECT_EQ(QXDatabaseFilesystem::nextUniqueInstance(), next);
}

TEST_F(FilesystemDatabase, UniqueKeySkipsNumbersAlreadyTaken)
{
    // A real file whose name equals the next unique key is registered first, so the unique load
    // must pick a later number instead of taking over that entry.
    const std::string taken = "a.x_" + std::to_string(QXDatabaseFilesystem::nextUniqueInstance());
    writeBytes(taken, "a file really called so");
    writeBytes("a.x", "mesh");
    TrackedHandle sharedHolder, unique;
    ASSERT_TRUE(database.loadData(taken, handler, sharedHolder, 0, error));
    ASSERT_TRUE(database.loadData("a.x", handler, unique, uniqueInstance, error));
    // Still this holder plus the registry's clone, and its text is unchanged, so the unique load
    // did not touch the shared entry.
    EXPECT_EQ(*sharedHolder.counter, 2); // the shared entry is untouched
    EXPECT_EQ(sharedHolder.object->text, "a file really called so");
    EXPECT_EQ(unique.object->text, "mesh");
}

TEST_F(FilesystemDatabase, PlainNameOfAUniqueKeyIsRefused)
{
    writeBytes("a.x", "mesh");
    const std::string key = "a.x_" + std::to_string(QXDatabaseFilesystem::nextUniqueInstance());
    TrackedHandle unique, plain;
    ASSERT_TRUE(database.loadData("a.x", handler, unique, uniqueInstance, error));
    // The reverse clash: a name held by a unique instance cannot be loaded as a shared entry; the
    // call fails with the message and leaves the handle unbound.
    EXPECT_FALSE(database.loadData(key, handler, plain, 0, error));
    EXPECT_EQ(error, "QXDatabaseFilesystem - Name is taken by a unique instance: " + key);
    EXPECT_EQ(plain.object, nullptr);
    EXPECT_EQ(*unique.counter, 1);
}

TEST_F(FilesystemDatabase, KeysAreExactWhileFilesAreFoundAnyway)
{
    // Only the lowercase path exists on disk, yet all three spellings find it; each spelling is
    // still its own registry key, hence three loads and three live objects.
    writeBytes("data/a.x", "mesh");
    TrackedHandle h1, h2, h3;
    ASSERT_TRUE(database.loadData("Data/A.x", handler, h1, 0, error)) << error;
    ASSERT_TRUE(database.loadData("data/a.x", handler, h2, 0, error)) << error;
    ASSERT_TRUE(database.loadData("data\\a.x", handler, h3, 0, error)) << error;
    EXPECT_EQ(handler.loads, 3);
    EXPECT_EQ(Tracked::alive, 3);
    EXPECT_TRUE(database.isLoaded("Data/A.x"));
    // Registry keys are compared exactly, so another case of the same name is not found.
    EXPECT_FALSE(database.isLoaded("DATA/A.X"));
}

TEST_F(FilesystemDatabase, FailedLoadsSayWhyAndRegisterNothing)
{
    writeBytes("empty.txt", "");
    writeBytes("good.txt", "text");
    fs::create_directory("folder");
    struct Case {
        std::string name;
        std::string message;
    } cases[] = {
        {"", "QXDatabaseFilesystem - Cannot open empty filename "},
        {"missing.txt", "QXDatabaseFilesystem - Cannot open filename: missing.txt"},
        {"folder", "QXDatabaseFilesystem - Cannot open filename: folder"},
        {"empty.txt", "QXDatabaseFilesystem - Empty file: empty.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackedHandle handle;
        // The error starts as "stale", so the check shows each failure overwrites it with its own
        // message.
        error = "stale";
        EXPECT_FALSE(database.loadData(c.name, handler, handle, 0, error));
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(database.isLoaded(c.name));
    }
    // None of the four failures reached the handler, the empty file included.
    EXPECT_EQ(handler.loads, 0); // an empty file never reaches the handler

    // A handler failure passes its own message through unchanged and registers nothing, so a later
    // attempt loads the file afresh.
    handler.failLoad = true;
    TrackedHandle handle;
    EXPECT_FALSE(database.loadData("good.txt", handler, handle, 0, error));
    EXPECT_EQ(error, "tracked handler refused");
    EXPECT_FALSE(database.isLoaded("good.txt"));
    handler.failLoad = false;
    EXPECT_TRUE(database.loadData("good.txt", handler, handle, 0, error)); // tries again
}

TEST_F(FilesystemDatabase, GetDataSizeAsksTheFileNotTheRegistry)
{
    writeBytes("sub/Five.bin", "12345");
    EXPECT_EQ(database.getDataSize("sub/Five.bin"), 5);
    // The size lookup uses the same case and backslash fallback as loading; a missing file gives
    // 0.
    EXPECT_EQ(database.getDataSize("SUB\\five.BIN"), 5);
    EXPECT_EQ(database.getDataSize("missing"), 0);
    TrackedHandle handle;
    ASSERT_TRUE(database.loadData("sub/Five.bin", handler, handle, 0, error));
    // Rewriting the file after it is loaded shows the size is read from the file, not from the
    // loaded entry.
    writeBytes("sub/Five.bin", "1234567");
    EXPECT_EQ(database.getDataSize("sub/Five.bin"), 7);
}

TEST_F(FilesystemDatabase, WriteFileWritesTheGivenLengthOrUpToTheZero)
{
    const char bytes[] = "abc\0def";
    ASSERT_TRUE(database.writeFile("full.bin", bytes, 7, error));
    EXPECT_EQ(readBytes("full.bin"), std::string(bytes, 7));
    // A length of -1 writes up to the first zero, and the existing 7-byte file is truncated to
    // "abc".
    ASSERT_TRUE(database.writeFile("full.bin", bytes, -1, error)); // truncates
    EXPECT_EQ(readBytes("full.bin"), "abc");
    // Missing parent folders are not created, so the open fails with this message.
    EXPECT_FALSE(database.writeFile("no/such/folder/x.bin", bytes, 3, error));
    EXPECT_EQ(error, "QXDatabaseFilesystem - Cannot create filename: no/such/folder/x.bin");
}

TEST_F(FilesystemDatabase, SaveDataWritesTheRegisteredResourceBack)
{
    writeBytes("notes.txt", "line one\n");
    QXDataHandler_Text text;
    QXSmartPointerTyped<char> handle;
    ASSERT_TRUE(database.loadData("notes.txt", text, handle, 0, error));
    // Edits the registered buffer in place; the new text is shorter than the loaded one, so it
    // fits in that buffer.
    std::strcpy(handle.object, "edited\n");
    // saveData finds the registered resource by name, has the handler turn it into bytes and
    // writes them over the file.
    ASSERT_TRUE(database.saveData("notes.txt", text, error)) << error;
    EXPECT_EQ(readBytes("notes.txt"), "edited\n");

    EXPECT_FALSE(database.saveData("other.txt", text, error));
    EXPECT_EQ(error, "QXDatabaseFilesystem::saveData - no such registered filename: other.txt");

    TrackedHandle tracked;
    writeBytes("t.bin", "tracked");
    ASSERT_TRUE(database.loadData("t.bin", handler, tracked, 0, error));
    handler.failSave = true;
    EXPECT_FALSE(database.saveData("t.bin", handler, error));
    // TrackedHandler::save leaves error untouched on failure, so this is the database's own
    // message for a failed save.
    EXPECT_EQ(error, "Error saving object to memory : t.bin");
}

TEST_F(FilesystemDatabase, ReleaseUnusedDropsOnlyWhatNobodyHolds)
{
    // Each file holds its own name as content, so an object's text tells which file it came from.
    for (const char* name : {"kept", "dropped", "unique-held", "unique-gone"})
        writeBytes(name, name);
    TrackedHandle kept, uniqueHeld;
    ASSERT_TRUE(database.loadData("kept", handler, kept, 0, error));
    {
        TrackedHandle transient, uniqueGone;
        ASSERT_TRUE(database.loadData("dropped", handler, transient, 0, error));
        ASSERT_TRUE(database.loadData("unique-gone", handler, uniqueGone, uniqueInstance, error));
    }
    ASSERT_TRUE(database.loadData("unique-held", handler, uniqueHeld, uniqueInstance, error));
    // Alive are kept, dropped (still held by the registry) and unique-held; unique-gone ended when
    // its only handle left the scope.
    EXPECT_EQ(Tracked::alive, 3); // the unique one without a holder already ended

    // Entries held only by the registry are dropped: "dropped" goes, "kept" stays with its count
    // of 2, and the unique instance is untouched.
    EXPECT_TRUE(database.releaseUnused());
    EXPECT_TRUE(database.isLoaded("kept"));
    EXPECT_FALSE(database.isLoaded("dropped"));
    EXPECT_EQ(Tracked::alive, 2);
    EXPECT_EQ(*kept.counter, 2);
    EXPECT_EQ(*uniqueHeld.counter, 1);
    EXPECT_EQ(uniqueHeld.object->text, "unique-held");

    // Dropped entries load again from the file.
    TrackedHandle again;
    ASSERT_TRUE(database.loadData("dropped", handler, again, 0, error));
    EXPECT_EQ(again.object->text, "dropped");
}

// A handle keeps its own share of the count, so after the database is destroyed the survivor is
// the sole holder and the object stays alive.
TEST(FilesystemDatabaseLifetime, HandlesMayOutliveTheDatabase)
{
    ScratchFolder folder;
    writeBytes("a", "a");
    Tracked::alive = 0;
    TrackedHandle survivor;
    {
        QXDatabaseFilesystem database;
        TrackedHandler handler;
        std::string error;
        ASSERT_TRUE(database.loadData("a", handler, survivor, 0, error));
    }
    EXPECT_EQ(*survivor.counter, 1);
    EXPECT_EQ(survivor.object->text, "a");
}
