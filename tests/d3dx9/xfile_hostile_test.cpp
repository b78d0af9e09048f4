// Damaged and hostile .x input: each is refused with a message that says
// what is wrong, without crashing, hanging or allocating beyond the input.

#include "platform/d3dx9/xfile/xfile_reader.h"
#include "d3dx9/xfile_test_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace qx::xfile;
using xfile_test::BinaryWriter;

// Builds a text file that opens depth frames and then closes them all. For example, depth 2 gives
// "Frame {Frame {}}" after the header. The depth of 10000 used below must be refused as too deep.
std::string deepFrames(int depth)
{
    std::string s = "xof 0303txt 0032\n";
    for (int i = 0; i < depth; ++i) s += "Frame {";
    for (int i = 0; i < depth; ++i) s += "}";
    return s;
}

// Overwrites bytes 16 to 19, which mszip fills with the uncompressed total size right after the
// 16-byte header, in the machine's byte order. The string is taken by value, so each case gets its
// own altered copy.
std::string withTotalSize(std::string packed, uint32_t total)
{
    std::memcpy(packed.data() + 16, &total, 4);
    return packed;
}

// A minimal binary file: the name Vector, an open brace, a list of three floats and a close brace.
// Every MSZIP case below starts from this file compressed.
const std::string kSmallBinary =
    BinaryWriter().name("Vector").token(10).floats({1, 2, 3}).token(11).bytes();

// One input that must be refused: a label for the trace, the raw bytes, and text that the error
// must contain.
struct HostileCase {
    const char* what;
    std::string bytes;
    const char* message;  // expected part of the error
};

TEST(XFileHostile, DamagedInputIsRefusedWithAMessage)
{
    // The packed layout is the 16-byte header, the 4-byte total size, two 16-bit sizes for the
    // first block, then "CK" at bytes 24 and 25, then that block's deflate data.
    const std::string packed = xfile_test::mszip(kSmallBinary, "bzip");
    std::string noSignature = packed;
    // Byte 24 is the 'C' of the first block's "CK" signature, so replacing it breaks only the
    // signature.
    noSignature[24] = 'X';
    std::string badDeflate = packed;
    // Everything from byte 26 on is deflate data. Filling it with 0xFF leaves every header and
    // size intact but makes the block impossible to decode.
    for (size_t i = 26; i < badDeflate.size(); ++i) badDeflate[i] = char(0xFF);

    // The binary cases use BinaryWriter's default "xof 0303bin 0032" header. In the MSZIP cases
    // the total size counts the 16 header bytes too. So 3 is below the header, 20 is smaller than
    // the real file, and 50 bytes over the real size leaves the blocks short.
    const HostileCase cases[] = {
        {"empty", "", "not a .x file"},
        {"short header", "xof 0303", "not a .x file"},
        {"wrong magic", "xyz 0303txt 0032", "not a .x file"},
        {"unknown format", "xof 0303abc 0032", "unknown .x format"},
        {"unknown float size", "xof 0303txt 0016", "float size"},
        // Text.
        {"count larger than the data", "xof 0303txt 0032\nMesh { 1000000000; 1;2;3;; 0;; }", "larger than the data left"},
        {"truncated object", "xof 0303txt 0032\nMesh { 3; 1;2;3;, 4;5;6;,", "expected a number"},
        {"unterminated object", "xof 0303txt 0032\nFrame { Frame {", "unexpected end of file"},
        {"unterminated string", "xof 0303txt 0032\nTextureFilename { \"abc", "unterminated string"},
        {"letters for a number", "xof 0303txt 0032\nVector { 1; two; 3; }", "expected a number"},
        {"too deep", deepFrames(10000), "nested too deeply"},
        {"array sized by nothing", "xof 0303txt 0032\ntemplate T { <00000000-0000-0000-0000-000000000001> array DWORD a[n]; }",
         "names no earlier member"},
        {"array sized by a float too large for an integer",
         "xof 0303txt 0032\ntemplate T { <00000000-0000-0000-0000-000000000002> FLOAT n; array DWORD a[n]; }\nT { 1e30; }",
         "of 9223372036854775807 elements is larger than the data left"},
        {"array whose sizes multiply past 64 bits",
         "xof 0303txt 0032\ntemplate T { <00000000-0000-0000-0000-000000000003> FLOAT n; array DWORD a[3][n]; }\nT { 1e30; }",
         "of over 2^64 elements is larger than the data left"},
        {"array sized by a negative float",
         "xof 0303txt 0032\ntemplate T { <00000000-0000-0000-0000-000000000004> FLOAT n; array DWORD a[n]; }\nT { -2.5; }",
         "negative size"},
        {"malformed GUID", "xof 0303txt 0032\ntemplate T { <0000-zz> DWORD a; }", "malformed GUID"},
        {"extra data after the members", "xof 0303txt 0032\nVector { 1; 2; 3; 4; }", "more data than its template declares"},
        {"reference to a missing name", "xof 0303txt 0032\nFrame A { { Nowhere } }", "missing object 'Nowhere' in Frame A"},
        {"reference to a missing GUID", "xof 0303txt 0032\nFrame { { <00000000-0000-0000-0000-000000000007> } }",
         "missing object <00000000-0000-0000-0000-000000000007>"},
        {"reference to a skipped object", "xof 0303txt 0032\nUnknown U { }\nFrame { { U } }", "missing object 'U'"},
        // Binary.
        {"odd trailing byte", "xof 0303bin 0032\x01", "truncated token"},
        {"name longer than the file", BinaryWriter().token(1).dword(0xFFFFFFF0).raw("ab").bytes(), "truncated name"},
        {"integer list longer than the file", BinaryWriter().name("Vector").token(10).token(6).dword(0x40000000).bytes(),
         "runs past the end"},
        {"float list longer than the file", BinaryWriter().name("Vector").token(10).token(7).dword(100).dword(0).bytes(),
         "runs past the end"},
        {"string longer than the file", BinaryWriter().name("TextureFilename").token(10).token(2).dword(99).raw("x").bytes(),
         "truncated string"},
        {"unknown token", BinaryWriter().token(99).bytes(), "unknown token 99"},
        {"missing data", BinaryWriter().name("Vector").token(10).floats({1, 2}).token(11).bytes(), "expected a float"},
        // MSZIP.
        {"impossible total size", withTotalSize(packed, 0xFFFFFFF0u), "impossible size"},
        {"total size below the header", withTotalSize(packed, 3), "impossible size"},
        {"block without signature", noSignature, "\"CK\" signature"},
        {"damaged deflate data", badDeflate, "damaged compressed block"},
        {"blocks short of the total", withTotalSize(packed, uint32_t(kSmallBinary.size() + 50)), "before the declared size"},
        {"blocks beyond the total", withTotalSize(packed, 20), "more than the declared size"},
        {"truncated block", packed.substr(0, packed.size() - 5), "runs past the end"},
    };
    // Every case must fail, and its error must contain the expected text. SCOPED_TRACE names the
    // case in any failure, and EXPECT lets the loop go on through the remaining cases.
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReadResult r = readXFile(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << "error was: " << r.error;
    }
}

TEST(XFileHostile, SelfNestingTemplateIsSkippedNotFollowed)
{
    // A template that contains itself could nest records without end; its
    // objects are skipped like objects of unknown templates.
    const std::string text = R"(xof 0303txt 0032
template Loop { <00000000-0000-0000-0000-0000000000AA> DWORD n; Loop inner; }
Loop { 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; 1; }
Vector { 1; 2; 3; }
)";
    ReadResult r = readXFile(text.data(), text.size());
    ASSERT_TRUE(r) << r.error;
    // The Loop object leaves no trace, while the Vector after it is still read as the only
    // top-level object.
    ASSERT_EQ(r.document->topLevel().size(), 1u);
    EXPECT_TRUE(r.document->topLevel()[0]->is("Vector"));
}

TEST(XFileHostile, WideTemplateTreesAreCheckedOnceEach)
{
    // Sixteen levels of templates with 64 members of the level below: reading
    // one record would touch 64^16 members, checking each type once is quick.
    std::string text = "xof 0303txt 0032\ntemplate T0 { <00000000-0000-0000-0000-000000000100> DWORD a; }\n";
    for (int level = 1; level <= 16; ++level) {
        char guid[48];
        // %012d pads the level number to twelve digits, so T1 to T16 get GUIDs ending 201 to 216.
        // Each is well formed and distinct from T0's.
        std::snprintf(guid, sizeof guid, "<00000000-0000-0000-0000-%012d>", 200 + level);
        text += "template T" + std::to_string(level) + " { " + guid + " ";
        // Each level has members m0 to m63, all of the type one level below.
        for (int m = 0; m < 64; ++m) text += "T" + std::to_string(level - 1) + " m" + std::to_string(m) + "; ";
        text += "}\n";
    }
    // One value is far less than T16 needs. Reading must therefore fail on the data, after the
    // type check, and must do so without exploring the tree.
    text += "T16 { 1; }\n";
    ReadResult r = readXFile(text.data(), text.size());
    // The types check out; the object then runs out of data after one value.
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.find("expected a number"), std::string::npos) << r.error;
}

TEST(XFileHostile, ErrorsSayWhere)
{
    const std::string text = "xof 0303txt 0032\n\nVector {\n 1; 2;\n }\n";
    ReadResult r = readXFile(text.data(), text.size());
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.find("line 5"), std::string::npos) << r.error;
    // Binary input has no lines, so its error must give a byte offset instead.
    const std::string binary = BinaryWriter().name("Vector").token(10).floats({1, 2}).token(11).bytes();
    r = readXFile(binary.data(), binary.size());
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.find("byte "), std::string::npos) << r.error;
}

}  // namespace
