/*
 * Checks that planStartup turns a command line into either a packed data file to open or a
 * description folder and name, and that joinCommandLine rebuilds that line from argv. Each table
 * row is one command line and the four plan fields it must produce.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/startup_plan.h"

namespace {

struct PlanCase {
    const char* commandLine;
    bool packed;
    const char* packedFileName;
    const char* folder;
    const char* description;
};

TEST(StartupPlanTest, CommandLineChoosesDatabaseFolderAndDescription)
{
    // An empty line expects the default "demo.dat". Lines containing lowercase ".dat" anywhere,
    // even inside a folder name or after a leading space, expect the packed file. Any other line
    // is split at its last slash or backslash, with no trimming or unquoting, and a separator at
    // index 0 does not split.
    const PlanCase cases[] = {
        {"", true, "demo.dat", "", "main.demo"},
        {"my.dat", true, "my.dat", "", "main.demo"},
        {"C:\\demos\\party.dat", true, "C:\\demos\\party.dat", "", "main.demo"},
        {"missing.dat", true, "missing.dat", "", "main.demo"},
        {"a.data\\x.demo", true, "a.data\\x.demo", "", "main.demo"},
        {"data\\show\\intro.demo", false, "", "data\\show", "intro.demo"},
        {"data/show/intro.demo", false, "", "data/show", "intro.demo"},
        {"data/show\\intro.demo", false, "", "data/show", "intro.demo"},
        {"intro.demo", false, "", "", "intro.demo"},
        {"SHOW.DAT", false, "", "", "SHOW.DAT"},
        {"\\intro.demo", false, "", "", "\\intro.demo"},
        {"x", false, "", "", "x"},
        {"\\", false, "", "", "\\"},
        {"a\\", false, "", "a", ""},
        {"\"quoted\\intro.demo\"", false, "", "\"quoted", "intro.demo\""},
        {"intro.demo  ", false, "", "", "intro.demo  "},
        {" demo.dat", true, " demo.dat", "", "main.demo"},
    };
    for (const PlanCase& c : cases) {
        const StartupPlan plan = planStartup(c.commandLine);
        // Each failing expectation then shows which command line produced it.
        SCOPED_TRACE(std::string("command line [") + c.commandLine + "]");
        EXPECT_EQ(plan.usePackedFile, c.packed);
        EXPECT_EQ(plan.packedFileName, c.packedFileName);
        EXPECT_EQ(plan.descriptionFolder, c.folder);
        EXPECT_EQ(plan.descriptionName, c.description);
    }
}

// argv[0] is skipped and an empty last argument still adds its separating space.
TEST(CommandLineTest, ArgumentsAreJoinedBySingleSpaces)
{
    const char* none[] = {"qxplayer"};
    EXPECT_EQ(joinCommandLine(1, none), "");
    const char* one[] = {"qxplayer", "demo.dat"};
    EXPECT_EQ(joinCommandLine(2, one), "demo.dat");
    const char* several[] = {"qxplayer", "my", "demo folder\\a.demo", ""};
    EXPECT_EQ(joinCommandLine(4, several), "my demo folder\\a.demo ");
}

} // namespace
