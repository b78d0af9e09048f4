// The qxpack command line: create, list, verify and extract round trip.

#include <cstdlib>

#include "database_test_support.h"

using namespace dbtest;

namespace {

int run(const std::string& arguments)
{
    const std::string command = std::string(QX_BINARY_DIR) + "/bin/qxpack " + arguments + " >output.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(QxpackTool, CreateListVerifyExtractRoundTrip)
{
    ScratchFolder folder;
    writeBytes("in/main.demo", "timeline");
    writeBytes("in/Scripts/Intro.as", "void render(float t) {}");
    writeBytes("in/empty.txt", "");
    for (const char* options : {"", "--store", "--gzip", "--store --gzip --backslash"}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(run(std::string("create demo.dat in ") + options), 0) << readBytes("output.txt");
        EXPECT_NE(readBytes("output.txt").find("skipping empty file empty.txt"), std::string::npos);
        ASSERT_EQ(run("list demo.dat"), 0);
        const std::string listing = readBytes("output.txt");
        EXPECT_NE(listing.find(std::string(options).find("--store") == 0 ? "stored" : "lzma"), std::string::npos);
        EXPECT_NE(listing.find(std::string(options).find("--backslash") != std::string::npos ? "Scripts\\Intro.as"
                                                                                                : "Scripts/Intro.as"),
                  std::string::npos)
            << listing;
        ASSERT_EQ(run("verify demo.dat"), 0) << readBytes("output.txt");
        fs::remove_all("out");
        ASSERT_EQ(run("extract demo.dat out"), 0) << readBytes("output.txt");
        EXPECT_EQ(readBytes("out/main.demo"), "timeline");
        EXPECT_EQ(readBytes("out/Scripts/Intro.as"), "void render(float t) {}");
    }
}

TEST(QxpackTool, BadInputGetsAMessageAndAFailureStatus)
{
    ScratchFolder folder;
    writeBytes("bad.dat", "not a pack at all");
    EXPECT_EQ(run("verify bad.dat"), 1);
    EXPECT_NE(readBytes("output.txt").find("not a pack"), std::string::npos);
    EXPECT_EQ(run("create out.dat missing-folder"), 1);
    EXPECT_NE(readBytes("output.txt").find("not a folder"), std::string::npos);
    EXPECT_FALSE(fs::exists("out.dat"));
    EXPECT_NE(run("create"), 0);
    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(readBytes("output.txt").find("create"), std::string::npos);

    // Packing into the packed folder leaves the old pack out.
    writeBytes("self/a.txt", "a");
    ASSERT_EQ(run("create self/demo.dat self"), 0);
    ASSERT_EQ(run("create self/demo.dat self"), 0);
    ASSERT_EQ(run("list self/demo.dat"), 0);
    EXPECT_EQ(readBytes("output.txt").find("demo.dat"), std::string::npos) << readBytes("output.txt");

    // A pack whose last block is cut: verify names the damage.
    writeBytes("in/a.txt", "aaaa");
    writeBytes("in/b.txt", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    ASSERT_EQ(run("create demo.dat in --store"), 0);
    const std::string whole = readBytes("demo.dat");
    writeBytes("demo.dat", whole.substr(0, whole.size() - 3));
    EXPECT_EQ(run("verify demo.dat"), 1);
    EXPECT_NE(readBytes("output.txt").find("b.txt: stream ends inside its block"), std::string::npos);
    EXPECT_NE(readBytes("output.txt").find("1 of 2 entries damaged"), std::string::npos);
}
