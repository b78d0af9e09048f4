// The file watcher reports a file once it is complete: after several
// writes, through a temporary file renamed into place, and in a folder made
// after the watch began.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_watcher.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class FileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("qx_watch_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "scenes");
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const fs::path& path, const std::string& text, bool append = false)
    {
        std::ofstream out(path, append ? std::ios::app : std::ios::trunc);
        out << text;
    }

    fs::path folder;
};

TEST_F(FileWatcherTest, AFileWrittenInStepsIsReportedOnceWhenQuiet)
{
    FileWatcher watcher(folder, 40);
    ASSERT_TRUE(watcher.watching()) << watcher.error();
    write(folder / "a.as", "void render(float t) {");
    EXPECT_TRUE(watcher.takeSettled(1000).empty()) << "just written";
    write(folder / "a.as", "}\n", true);
    EXPECT_TRUE(watcher.takeSettled(1030).empty()) << "the second write restarts the quiet time";
    EXPECT_EQ(watcher.takeSettled(1069), Names{}) << "39 ms after the last write";
    EXPECT_EQ(watcher.takeSettled(1070), Names{"a.as"});
    EXPECT_TRUE(watcher.takeSettled(2000).empty()) << "reported once";
}

TEST_F(FileWatcherTest, ATemporaryFileRenamedIntoPlaceCountsUnderItsFinalName)
{
    FileWatcher watcher(folder, 0);
    write(folder / "scenes" / ".b.as.swp", "text");
    watcher.takeSettled(0);  // the temporary file itself is a change too
    fs::rename(folder / "scenes" / ".b.as.swp", folder / "scenes" / "b.as");
    EXPECT_EQ(watcher.takeSettled(10), Names{"scenes/b.as"});
}

TEST_F(FileWatcherTest, FoldersMadeLaterAreWatchedAndMissingFoldersAreReported)
{
    FileWatcher watcher(folder, 0);
    fs::create_directories(folder / "later");
    watcher.takeSettled(0);
    write(folder / "later" / "c.as", "x");
    EXPECT_EQ(watcher.takeSettled(1), Names{"later/c.as"});

    FileWatcher missing(folder / "nowhere");
    EXPECT_FALSE(missing.watching());
    EXPECT_NE(missing.error().find("nowhere"), std::string::npos);
    EXPECT_TRUE(missing.takeSettled(0).empty());
}

}  // namespace
