// vectorN in scripts: element access with its bounds, copyN, and number files
// read through the database (loose files and a pack) and written to disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/database_filesystem.h"
#include "database/database_packed_file.h"
#include "pack_writer.h"
#include "scriptlib/script_test_engine.h"
#include "scriptlib/vector_n.h"

namespace fs = std::filesystem;

namespace {

std::string readWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs each test in a fresh temporary working folder, restored afterwards,
// with no current database unless the test sets one.
class ScriptVectorN : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() / ("qx_vectorn_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::current_path(folder_);
        savedDatabase_ = currentDatabase;
        currentDatabase = nullptr;
    }

    void TearDown() override
    {
        currentDatabase = savedDatabase_;
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // Runs body with "float[] result" filled from the vectorN v after it.
    std::vector<float> listAfter(const std::string& body, int count)
    {
        std::string code = "float r0, r1, r2, r3, r4; void main() { " + body + " ";
        for (int i = 0; i < count; ++i)
            code += "r" + std::to_string(i) + " = v.get(" + std::to_string(i) + "); ";
        code += "}";
        std::vector<float> values;
        if (!script_.run(code)) {
            ADD_FAILURE() << body << "\n" << script_.messages();
            return values;
        }
        for (int i = 0; i < count; ++i)
            values.push_back(script_.globalAs<float>(("r" + std::to_string(i)).c_str()));
        return values;
    }

    static void writeText(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    ScriptTestEngine script_;
    fs::path folder_;

private:
    fs::path previous_;
    QXDatabase* savedDatabase_ = nullptr;
};

} // namespace

TEST_F(ScriptVectorN, ElementsGroupsAndBounds)
{
    struct Case {
        const char* body;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"vectorN v(4);", {0, 0, 0, 0}},
        {"vectorN v(4); v.set(2, 1.5);", {0, 0, 1.5f, 0}},
        {"vectorN v(5); v.set3(1, 1, 2, 3);", {0, 0, 0, 1, 2}},
        {"vectorN v(5); v.set4(0, 1, 2, 3, 4);", {1, 2, 3, 4, 0}},
        {"vectorN v(4); int g = 1; v.setVector3(g, vector3(7, 8, 9));", {0, 0, 0, 7}},
        {"vectorN v(4); v.set(1, 5); int g = 0; vector3 o; v.getVector3(g, o); v.set(3, o.y);", {0, 5, 0, 5}},
        // Outside the list: writes do nothing, reads give 0.
        {"vectorN v(4); v.set(4, 9); v.set(-1, 9); v.set(0, v.get(7) + v.get(-3));", {0, 0, 0, 0}},
        {"vectorN v(4); v.set4(1, 9, 9, 9, 9); v.set3(-1, 9, 9, 9);", {0, 0, 0, 0}},
        {"vectorN v; v.set(0, 3);", {0}},
        // copyN copies through a temporary, so ranges may overlap.
        {"vectorN v(4); v.set4(0, 1, 2, 3, 4); v.copyN(0, 1, 3);", {1, 1, 2, 3}},
        {"vectorN v(4); v.set4(0, 1, 2, 3, 4); v.copyN(1, 0, 3);", {2, 3, 4, 4}},
        {"vectorN v(4); v.set4(0, 1, 2, 3, 4); v.copyN(0, 1, 0);", {1, 2, 3, 4}},
        {"vectorN v(4); v.set4(0, 1, 2, 3, 4); v.copyN(2, 3, 100);", {1, 2, 3, 3}},
        // Assignment copies the elements; the copies are independent.
        {"vectorN a(3); a.set3(0, 1, 2, 3); vectorN v; v = a; a.set(0, 9);", {1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listAfter(c.body, static_cast<int>(c.expected.size())), c.expected) << c.body;
}

TEST_F(ScriptVectorN, WritesTheNumberFileOnDisk)
{
    ASSERT_TRUE(script_.run("void main() { vectorN v(3); v.set3(0, 1, 2.5, -3); v.writeToFile(\"out.txt\");"
                            " vectorN e; e.writeToFile(\"empty.txt\"); }"))
        << script_.messages();
    EXPECT_EQ(readWholeFile(folder_ / "out.txt"), "1.00000000 2.50000000 -3.00000000 ");
    EXPECT_TRUE(fs::exists(folder_ / "empty.txt"));
    EXPECT_EQ(readWholeFile(folder_ / "empty.txt"), "");

    // Writing replaces the old content; a folder separator may be '\'.
    fs::create_directories(folder_ / "sub");
    writeText(folder_ / "sub" / "old.txt", "9 9 9 9 9 9 9 9 9 9 9 9");
    ASSERT_TRUE(script_.run("void main() { vectorN v(1); v.set(0, 0.125); v.writeToFile(\"sub\\\\old.txt\"); }"))
        << script_.messages();
    EXPECT_EQ(readWholeFile(folder_ / "sub" / "old.txt"), "0.12500000 ");

    // A path that cannot be opened writes nothing and does not fail the script.
    EXPECT_TRUE(script_.run("void main() { vectorN v(1); v.writeToFile(\"missing/folder/x.txt\"); }"));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(ScriptVectorN, ReadsLooseFilesThroughTheDatabase)
{
    QXDatabaseFilesystem database;
    currentDatabase = &database;
    writeText(folder_ / "three.txt", "1.00000000 2.50000000 -3.00000000 ");
    writeText(folder_ / "bad.txt", "4 5 x 7");

    struct Case {
        const char* body;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"vectorN v(3); v.readFromFile(\"three.txt\");", {1, 2.5f, -3}},
        // Five elements from three numbers: two stay as they were.
        {"vectorN v(5); v.set(3, 8); v.set(4, 9); v.readFromFile(\"three.txt\");", {1, 2.5f, -3, 8, 9}},
        // The list is never resized.
        {"vectorN v(2); v.readFromFile(\"three.txt\");", {1, 2.5f}},
        {"vectorN v; v.readFromFile(\"three.txt\"); v.set(0, 1);", {0}},
        // A failed read leaves that element and all later ones.
        {"vectorN v(4); v.set4(0, 1, 1, 1, 1); v.readFromFile(\"bad.txt\");", {4, 5, 1, 1}},
        // A missing file leaves the list unchanged.
        {"vectorN v(2); v.set(0, 6); v.readFromFile(\"absent.txt\");", {6, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listAfter(c.body, static_cast<int>(c.expected.size())), c.expected) << c.body;
}

TEST_F(ScriptVectorN, ReadsFromAPackAndRoundTripsThroughDisk)
{
    std::vector<PackItem> items;
    const std::string numbers = "0.50000000 -1.25000000 3.00000000 ";
    items.push_back({"data\\numbers.txt", std::vector<uint8_t>(numbers.begin(), numbers.end())});
    std::string error;
    ASSERT_TRUE(writePack((folder_ / "demo.dat").string(), items, PackWriteOptions{}, error)) << error;
    QXDatabasePackedFile pack;
    ASSERT_TRUE(pack.open((folder_ / "demo.dat").string()));
    currentDatabase = &pack;

    EXPECT_EQ(listAfter("vectorN v(3); v.readFromFile(\"data\\\\numbers.txt\"); v.writeToFile(\"copy.txt\");", 3),
              (std::vector<float>{0.5f, -1.25f, 3}));
    EXPECT_EQ(readWholeFile(folder_ / "copy.txt"), numbers);
    // Only the pack is read: a loose file of the same name is not consulted.
    writeText(folder_ / "loose.txt", "1 2 3");
    EXPECT_EQ(listAfter("vectorN v(1); v.readFromFile(\"loose.txt\");", 1), (std::vector<float>{0}));
}

TEST(VectorNExternal, ScriptsFillACallersBufferThroughAnExternalVectorN)
{
    // The argument is a copy made by assignment, which carries the buffer.
    ScriptTestEngine script;
    ASSERT_TRUE(script.run("void fill(vectorN v) { v.set3(1, 1, 2, 3); v.set(6, 99); }"
                           " void main() {}"))
        << script.messages();
    float buffer[6] = {0, 0, 0, 0, 0, 0};
    VectorN external = VectorN::overExternal(buffer, 6);
    asIScriptFunction* fill = script.engine()->GetModule("test")->GetFunctionByName("fill");
    ASSERT_NE(fill, nullptr);
    asIScriptContext* context = script.engine()->CreateContext();
    context->Prepare(fill);
    context->SetArgObject(0, &external);
    EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED);
    context->Release();
    EXPECT_EQ(std::vector<float>(buffer, buffer + 6), (std::vector<float>{0, 0, 0, 1, 2, 3}));
}
