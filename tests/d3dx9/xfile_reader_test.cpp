// The .x reader on small files written for each behaviour: templates with
// member-sized arrays, loose separators, references, unknown templates, and
// the same content in text, binary (32- and 64-bit floats) and MSZIP form.

#include "platform/d3dx9/xfile/xfile_reader.h"
#include "d3dx9/xfile_test_writer.h"
#include "d3dx9/xfile_tree_expect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qx::xfile;
using xfile_test::BinaryWriter;

// A declared template whose arrays are sized by an earlier member, a string,
// a two-dimensional array; a frame with a GUID, an object of an unknown
// template, a nested frame and references by name and by GUID.
const char kTidyText[] = R"(xof 0303txt 0032
// comment
template Weighted {
 <11111111-2222-3333-4444-555555555555>
 DWORD nItems;
 array FLOAT weights[nItems];
 array Vector points[nItems];
 STRING label;
 array WORD grid[2][3];
}

Header { 1; 0; 1; }

Weighted weights1 {
 3;
 0.5, 0.25, 0.125;
 1.0; 2.0; 3.0;, 4.0; 5.0; 6.0;, 7.0; 8.0; 9.0;;
 "a label";
 1, 2, 3, 4, 5, 6;;
}

Frame Root {
 <AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE>
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1;; }
 SomethingUnknown { 1; "x}{"; { nested } Inner { 2; } }
 Frame Child { }
 { weights1 }
 { <AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE> }
}
)";

// The same content as exporters write it: separators missing, doubled or
// swapped, '#' comments, keywords and template names in another case.
const char kSloppyText[] = R"(xof 0303txt 0032
# comment
TEMPLATE Weighted { <11111111-2222-3333-4444-555555555555>
 dword nItems; ARRAY float weights[nItems]; array Vector points[nItems]; string label; array word grid[2][3]; }
header{1 0 1}
Weighted weights1 { 3 0.5 0.25;;; 0.125 1.0 2.0 3.0 4.0,5.0,6.0 7.0;8.0;9.0 "a label" 1 2 3 4 5 6 }
Frame Root { <aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee>
 frametransformmatrix { 1;0;0;0;0;1;0;0;0;0;1;0;10;20;30;1 }
 SomethingUnknown{1;"x}{";{nested}Inner{2;}}
 Frame Child {} {weights1} {<AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE>} }
)";

// These are the GUIDs of kTidyText as the 16 bytes the binary form carries. Each group repeats one
// byte, so byte order within a group makes no difference here.
const uint8_t kTemplateGuid[16] = {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33,
                                   0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
const uint8_t kRootGuid[16] = {0xAA, 0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0xCC, 0xCC,
                               0xDD, 0xDD, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};

// Token numbers used by the binary writer calls below. BinaryWriter itself emits 1, 2, 3, 5, 6 and
// 7 for names, strings, integers, GUIDs, integer lists and float lists.
enum : uint16_t {
    OBRACE = 10, CBRACE = 11, OBRACKET = 14, CBRACKET = 15, SEMICOLON = 20,
    TEMPLATE = 31, WORD = 40, DWORD = 41, FLOAT = 42, LPSTR = 49, ARRAY = 52,
};

// Writes kTidyText token for token in binary form, so it must read to the same tree. Setting
// doubles selects the 64-bit float header and 8-byte floats.
std::string binaryVersion(bool doubles)
{
    BinaryWriter w(doubles ? "xof 0303bin 0064" : "xof 0303bin 0032");
    w.token(TEMPLATE).name("Weighted").token(OBRACE).guid(kTemplateGuid);
    w.token(DWORD).name("nItems").token(SEMICOLON);
    // A dimension written as a name token refers to the earlier member nItems. The grid dimensions
    // below are written as integer tokens instead.
    w.token(ARRAY).token(FLOAT).name("weights").token(OBRACKET).name("nItems").token(CBRACKET).token(SEMICOLON);
    w.token(ARRAY).name("Vector").name("points").token(OBRACKET).name("nItems").token(CBRACKET).token(SEMICOLON);
    w.token(LPSTR).name("label").token(SEMICOLON);
    w.token(ARRAY).token(WORD).name("grid").token(OBRACKET).integer(2).token(CBRACKET);
    w.token(OBRACKET).integer(3).token(CBRACKET).token(SEMICOLON).token(CBRACE);

    // Data values go in list tokens, so the Header's three numbers are a single integer list.
    w.name("Header").token(OBRACE).ints({1, 0, 1}).token(CBRACE);
    w.name("Weighted").name("weights1").token(OBRACE).ints({3});
    // The three weights and nine point coordinates form one float list. As in text, the list
    // carries no record boundaries, so the template decides how the values split.
    w.floats({0.5, 0.25, 0.125, 1, 2, 3, 4, 5, 6, 7, 8, 9}, doubles);
    w.string("a label").ints({1, 2, 3, 4, 5, 6}).token(CBRACE);

    w.name("Frame").name("Root").token(OBRACE).guid(kRootGuid);
    w.name("FrameTransformMatrix").token(OBRACE);
    w.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}, doubles).token(CBRACE);
    // The unknown object's string holds braces, and its body holds a reference and a nested
    // object. The reader must skip all of it as one unit.
    w.name("SomethingUnknown").token(OBRACE).ints({1}).string("x}{");
    w.token(OBRACE).name("nested").token(CBRACE).name("Inner").token(OBRACE).ints({2}).token(CBRACE).token(CBRACE);
    w.name("Frame").name("Child").token(OBRACE).token(CBRACE);
    w.token(OBRACE).name("weights1").token(CBRACE);
    // A reference by GUID: a braced entry holding only a GUID token.
    w.token(OBRACE).guid(kRootGuid).token(CBRACE);
    w.token(CBRACE);
    return w.bytes();
}

// Reads from a std::string. A char array such as kTidyText converts to std::string here, up to its
// terminating zero.
ReadResult read(const std::string& bytes) { return readXFile(bytes.data(), bytes.size()); }

TEST(XFileReader, TextFileGivesTemplatesMembersChildrenAndReferences)
{
    ReadResult r = read(kTidyText);
    ASSERT_TRUE(r) << r.error;
    const Document& doc = *r.document;

    ASSERT_EQ(doc.declaredTemplates().size(), 1u);
    const Template& weighted = doc.declaredTemplates()[0];
    ASSERT_EQ(weighted.members.size(), 5u);
    // sizeMember is the index of the member that sizes the array; 0 is nItems.
    EXPECT_EQ(weighted.members[1].dimensions[0].sizeMember, 0);
    EXPECT_EQ(weighted.members[2].typeName, "Vector");
    ASSERT_EQ(weighted.members[4].dimensions.size(), 2u);
    // The grid's second dimension is the fixed size 3, held in size rather than sizeMember.
    EXPECT_EQ(weighted.members[4].dimensions[1].size, 3u);

    const auto top = doc.topLevel();
    // The three objects are Header, weights1 and Root. The template declaration does not count as
    // an object.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_TRUE(top[0]->is("Header"));
    // The test reads the Header member flags as 1.
    EXPECT_EQ(top[0]->member("flags").asUInt(), 1u);

    const DataObject& w = *top[1];
    EXPECT_EQ(w.name(), "weights1");
    EXPECT_EQ(w.member("nItems").asUInt(), 3u);
    ASSERT_EQ(w.member("weights").size(), 3u);
    EXPECT_FLOAT_EQ(w.member("weights")[1].asFloat(), 0.25f);
    ASSERT_EQ(w.member("points").size(), 3u);
    // points[2] is the third Vector, 7;8;9, so its z is 9. points[1] starts with 4.
    EXPECT_FLOAT_EQ(w.member("points")[2].member("z").asFloat(), 9.0f);
    EXPECT_FLOAT_EQ(w.member("points")[1].member("x").asFloat(), 4.0f);
    EXPECT_EQ(w.member("label").asString(), "a label");
    ASSERT_EQ(w.member("grid").size(), 6u);
    // The 2x3 grid is stored flat as six values, so index 5 is the last one, 6.
    EXPECT_EQ(w.member("grid")[5].asUInt(), 6u);

    const DataObject& root = *top[2];
    ASSERT_TRUE(root.guid().has_value());
    EXPECT_EQ(root.guid()->toString(), "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    // The unknown object is skipped whole; four children remain.
    ASSERT_EQ(root.children().size(), 4u);
    EXPECT_EQ(doc.skippedObjects, 1u);
    // A child entry may be a reference; resolve gives the object in either case. The matrix is a
    // flat list of 16 values, so index 13 is the second value of the last row: 20.
    const DataObject* matrix = doc.resolve(root.children()[0]);
    ASSERT_NE(matrix, nullptr);
    EXPECT_FLOAT_EQ(matrix->member("frameMatrix").member("matrix")[13].asFloat(), 20.0f);
    EXPECT_EQ(doc.resolve(root.children()[1])->name(), "Child");
    EXPECT_EQ(doc.resolve(root.children()[2]), &w);
    // The GUID reference resolves back to Root itself, because Root carries that GUID.
    EXPECT_EQ(doc.resolve(root.children()[3]), &root);
    const auto resolved = doc.resolvedChildren(root);
    ASSERT_EQ(resolved.size(), 4u);
    EXPECT_EQ(resolved[2], &w);
    // findByName must return the same object as the embedded Child entry, not a copy.
    EXPECT_EQ(doc.findByName("Child"), doc.resolve(root.children()[1]));
}

TEST(XFileReader, LooseSeparatorsCommentsAndCaseGiveTheSameTree)
{
    ReadResult tidy = read(kTidyText);
    ReadResult sloppy = read(kSloppyText);
    ASSERT_TRUE(tidy) << tidy.error;
    ASSERT_TRUE(sloppy) << sloppy.error;
    xfile_test::expectSameTree(*tidy.document, *sloppy.document);
}

TEST(XFileReader, BinaryAndCompressedFormsGiveTheSameTree)
{
    ReadResult text = read(kTidyText);
    ASSERT_TRUE(text) << text.error;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // binary32 is kept so the same bytes serve both as plain binary and as input for MSZIP.
    const std::string binary32 = binaryVersion(false);
    const Case cases[] = {
        {"binary, 32-bit floats", binary32},
        {"binary, 64-bit floats", binaryVersion(true)},
        // Small blocks so that later blocks depend on the previous one's output.
        {"bzip in 64-byte blocks", xfile_test::mszip(binary32, "bzip", 64)},
        {"bzip in one block", xfile_test::mszip(binaryVersion(true), "bzip")},
        {"tzip in 100-byte blocks", xfile_test::mszip(kTidyText, "tzip", 100)},
    };
    // Every case is compared with the text file's tree. ASSERT_TRUE ends the test at the first
    // case that fails to read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadResult r = read(c.bytes);
        ASSERT_TRUE(r) << r.error;
        xfile_test::expectSameTree(*text.document, *r.document);
    }
}

TEST(XFileReader, SixtyFourBitFloatsKeepTheirPrecision)
{
    // The float size 0064 keeps values as double. 0.1234567890123 has more digits than a 32-bit
    // float holds, so narrowing to float would fail this check.
    const std::string text = "xof 0302txt 0064\nVector { 0.1234567890123; -2.5e-10; 3; }\n";
    ReadResult r = read(text);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.document->floatBits, 64u);
    const DataObject& v = *r.document->topLevel()[0];
    EXPECT_DOUBLE_EQ(v.member("x").asDouble(), 0.1234567890123);
    EXPECT_DOUBLE_EQ(v.member("y").asDouble(), -2.5e-10);

    // The same values in binary, written as 8-byte floats.
    BinaryWriter w("xof 0302bin 0064");
    w.name("Vector").token(OBRACE).floats({0.1234567890123, -2.5e-10, 3}, true).token(CBRACE);
    ReadResult b = read(w.bytes());
    ASSERT_TRUE(b) << b.error;
    EXPECT_DOUBLE_EQ(b.document->topLevel()[0]->member("x").asDouble(), 0.1234567890123);
}

TEST(XFileReader, FileTemplateReplacesAStandardOneForLaterObjects)
{
    // Object a is read with the standard Vector of three members. The file's template reuses the
    // GUID given in the file and replaces that Vector from then on, so b has two members, u and v.
    const std::string text = R"(xof 0303txt 0032
Vector a { 1; 2; 3; }
template Vector { <3D82AB5E-62DA-11CF-AB39-0020AF71E433> FLOAT u; FLOAT v; }
Vector b { 4; 5; }
TextureFileName { "tex.png"; }
)";
    ReadResult r = read(text);
    ASSERT_TRUE(r) << r.error;
    const auto top = r.document->topLevel();
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0]->memberCount(), 3u);
    EXPECT_FLOAT_EQ(top[0]->member("z").asFloat(), 3.0f);
    EXPECT_EQ(top[1]->memberCount(), 2u);
    EXPECT_FLOAT_EQ(top[1]->member("v").asFloat(), 5.0f);
    // Exporters spell TextureFilename with a capital N; it is the same template.
    EXPECT_TRUE(top[2]->is("TextureFilename"));
    EXPECT_EQ(top[2]->member("filename").asString(), "tex.png");
}

TEST(XFileReader, SignedAndNarrowIntegersFollowTheirDeclaredType)
{
    const std::string text = R"(xof 0303txt 0032
template Ints { <01234567-89AB-CDEF-0123-456789ABCDEF> SDWORD a; WORD b; CHAR c; UCHAR d; DWORD e; }
Ints { -5; 70000; -1; 300; -1; }
)";
    // Values outside a member's declared type are kept by type, not refused. WORD keeps the low 16
    // bits, so 70000 becomes 4464. UCHAR keeps the low 8 bits, so 300 becomes 44. CHAR keeps -1 as
    // signed, while DWORD reads -1 as 4294967295.
    ReadResult r = read(text);
    ASSERT_TRUE(r) << r.error;
    const DataObject& o = *r.document->topLevel()[0];
    EXPECT_EQ(o.member("a").asInteger(), -5);
    EXPECT_EQ(o.member("b").asInteger(), 70000 & 0xFFFF);
    EXPECT_EQ(o.member("c").asInteger(), -1);
    EXPECT_EQ(o.member("d").asInteger(), 300 & 0xFF);
    EXPECT_EQ(o.member("e").asInteger(), 0xFFFFFFFFll);
}

}  // namespace
