// The font description reader, the ".mini" cache it writes and the cache
// reader, on good files and on files that end early, run long or overflow.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "gfx/font_text_fixture.h"
#include "gfx/fonts/font_description.h"
#include "gfx/fonts/font_mini_reader.h"
#include "gfx/fonts/font_mini_writer.h"
#include "gfx/fonts/scan_line.h"

using namespace font_fixture;

namespace {

// Returns whatever the translator left in the cache text, even when it fails, so tests can see how
// far the cache got before the fault. On a wrong result it prints the first 200 characters of the
// input.
std::string translated(const std::string& text, FontDescriptionResult expected)
{
    std::string mini;
    EXPECT_EQ(translateFontDescription(text, mini), expected) << text.substr(0, 200);
    return mini;
}

// Replaces only the first occurrence of from. The text must contain it: if find returns npos,
// std::string::replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

}  // namespace

// The cache keeps size and right and down padding ("32 2 3" from padding=0,2,3,0). It keeps five
// values of the common line, the atlas name with its closing quote, the count, and nine numbers
// per glyph with page last. Reading stops after the counted glyph lines, so the kernings line and
// the line after it are never matched.
TEST(FontDescription, TranslatesTheHeaderAndGlyphLinesIntoTheCache)
{
    // Real descriptions align their fields with extra blanks, carry more
    // values on the common line and end with lines that are not read.
    const std::string text = infoLine("Arial", 32, 2, 3) +
                             "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=1 packed=0\r\n"
                             "page id=0 file=\"font_0.png\"\r\n"
                             "chars count=2\r\n"
                             "char id=65     x=10    y=0     width=18    height=24    xoffset=-1    yoffset=5     "
                             "xadvance=17    page=0  chnl=15\r\n" +
                             charLine(233, 30, 40, 16, 20, 1, 4, 15) + "kernings count=1\nnot a line of glyphs\n";
    // Fields padded with runs of blanks still translate: the 'A' line gives "65 10 0 18 24 -1 5 17
    // 0", keeping the negative xoffset.
    EXPECT_EQ(translated(text, FontDescriptionResult::Translated),
              "32 2 3\r\n36 29 256 128 1\r\nfont_0.png\"\r\n2\r\n65 10 0 18 24 -1 5 17 0\r\n"
              "233 30 40 16 20 1 4 15 0\r\n");
}

// Each case pins both the result and the partial cache, since the translator writes each line as
// soon as it is read.
TEST(FontDescription, BadHeadersAndGlyphListsStopTheTranslation)
{
    const std::string glyph = charLine(65, 1, 2, 3, 4, 5, 6, 7);
    struct Case {
        const char* what;
        std::string text;
        FontDescriptionResult result;
        // The header line is written even when the header fails, with zeros for the values not yet
        // read.
        std::string mini;  // what the cache holds afterwards
    };
    // MAX_FONT_DESCRIPTION_LINE blanks; inserting them anywhere pushes a line past the limit.
    const std::string longLine(MAX_FONT_DESCRIPTION_LINE, ' ');
    // "spacing=1" gives fourteen header values where "spacing=1,1" gives fifteen. The size and
    // padding are already written ("32 2 3"), but the header still fails. An overflowing size
    // stops the scan at once, so the cache holds "0 0 0". A negative count fails as a header fault
    // after the common and page lines are written. A count of 3 with two glyph lines writes both
    // records before failing.
    const Case cases[] = {
        // The face name is read up to the blank, so "size=" does not follow.
        {"blank in the face", infoLine("Deja Vu", 32) + description(glyph, 1).substr(infoLine("Arial", 32).size()),
         FontDescriptionResult::BadHeader, "0 0 0\r\n"},
        {"fourteen header fields", "info face=\"A\" size=32 bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 "
                                   "smooth=1 aa=1 padding=0,2,3,0 spacing=1\n",
         FontDescriptionResult::BadHeader, "32 2 3\r\n"},
        {"empty file", "", FontDescriptionResult::BadHeader, "0 0 0\r\n"},
        {"header line over 1024 bytes", infoLine("Arial", 32).insert(10, longLine),
         FontDescriptionResult::BadHeader, "0 0 0\r\n"},
        {"no common line", infoLine("Arial", 32), FontDescriptionResult::BadHeader, "32 0 0\r\n"},
        {"size beyond int", replaced(infoLine("Arial", 32), "size=32", "size=99999999999"),
         FontDescriptionResult::BadHeader, "0 0 0\r\n"},
        {"negative count", description("", -1), FontDescriptionResult::BadHeader,
         "32 0 0\r\n36 29 256 128 1\r\nfont_0.png\"\r\n"},
        {"count beyond the lines", description(glyph + glyph, 3), FontDescriptionResult::BadGlyphs,
         "32 0 0\r\n36 29 256 128 1\r\nfont_0.png\"\r\n3\r\n65 1 2 3 4 5 6 7 0\r\n65 1 2 3 4 5 6 7 0\r\n"},
        {"glyph line over 1024 bytes", description(longLine + glyph, 1), FontDescriptionResult::BadGlyphs,
         "32 0 0\r\n36 29 256 128 1\r\nfont_0.png\"\r\n1\r\n"},
        {"glyph without chnl", description("char id=65 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 "
                                           "page=0\n",
                                           1),
         FontDescriptionResult::BadGlyphs, "32 0 0\r\n36 29 256 128 1\r\nfont_0.png\"\r\n1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cache text must match exactly, so a change in when a line gets written shows up
        // here.
        EXPECT_EQ(translated(c.text, c.result), c.mini);
    }
}

// The limit counts the line feed.
TEST(FontDescription, LinesUpTo1024BytesWithTheirLineFeedAreRead)
{
    // The glyph line padded to exactly 1024 bytes, line feed included, then one byte more.
    std::string glyph = charLine(65, 1, 2, 3, 4, 5, 6, 7);
    // Blanks go in just before the trailing line feed, so the char fields still parse and only the
    // length changes.
    glyph.insert(glyph.size() - 1, std::string(MAX_FONT_DESCRIPTION_LINE - glyph.size(), ' '));
    ASSERT_EQ(glyph.size(), MAX_FONT_DESCRIPTION_LINE);
    translated(description(glyph, 1), FontDescriptionResult::Translated);
    // One more blank makes 1025 bytes, and the glyph line is rejected.
    glyph.insert(glyph.size() - 1, " ");
    translated(description(glyph, 1), FontDescriptionResult::BadGlyphs);
}

// Returns the number of conversions stored. A %d skips leading blanks the way scanf does, so ",
// -3" still matches.
TEST(ScanLine, MatchesLikeScanfButStopsAtOverflowAndMismatch)
{
    int a = -7, b = -7;
    std::string s = "unset";
    EXPECT_EQ(scanLine("x=12,  -3", "x=%d,%d", {&a, &b}), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -3);
    // The exact int limits are accepted at both ends.
    EXPECT_EQ(scanLine("x=2147483647 y=-2147483648", "x=%d y=%d", {&a, &b}), 2);
    EXPECT_EQ(a, INT_MAX);
    EXPECT_EQ(b, INT_MIN);
    // 2147483648 is one past INT_MAX, so the conversion fails. It returns 0 and leaves a at its
    // previous INT_MAX.
    EXPECT_EQ(scanLine("x=2147483648", "x=%d", {&a}), 0);
    EXPECT_EQ(a, INT_MAX) << "a failed conversion stores nothing";
    // %s runs to the next blank and keeps any quotes inside it, giving a"b".
    EXPECT_EQ(scanLine("name=\"a\"b\" 5", "name=\"%s %d", {&s, &a}), 2);
    EXPECT_EQ(s, "a\"b\"");
    EXPECT_EQ(scanLine("name=\"", "name=\"%s", {&s}), 0) << "%s needs one character";
    EXPECT_EQ(scanLine("x =1", "x=%d", {&a}), 0) << "a literal does not skip blanks";
    // The first %d is stored, then 'x' fails the second, so the count is 1.
    EXPECT_EQ(scanLine("5 x", "%d %d", {&a, &b}), 1);
    EXPECT_EQ(scanLine("5", "%d", {&s}), 0) << "a string target for %d ends the match";
}

// The cache is read in order: header, common values, atlas name line, count, then one nine-number
// record per glyph.
TEST(FontMini, ReadsTheHeaderTheNameLineAndGlyphRecords)
{
    TextureFont font;
    std::string atlas;
    ASSERT_TRUE(parseFontMini("32 2 3\r\n36 29 256 128 1\r\nfont_0.png\"\r\n3\r\n"
                              "65 10 0 18 24 -1 5 17 0\r\n"
                              "300 1 1 1 1 1 1 1 0\r\n"
                              "233 30 40 16 20 1 4 15 0\r\n",
                              font, atlas));
    EXPECT_EQ(atlas, "font_0.png");
    EXPECT_EQ(font.size, 32);
    EXPECT_EQ(font.padRight, 2);
    EXPECT_EQ(font.padDown, 3);
    EXPECT_EQ(font.lineHeight, 36);
    EXPECT_EQ(font.base, 29);
    EXPECT_EQ(font.scaleW, 256);
    EXPECT_EQ(font.scaleH, 128);
    // Parsing alone leaves loaded at 0.
    EXPECT_EQ(font.loaded, 0) << "the loader sets it, after the atlas";
    const FontGlyph& a = font.glyphs[65];
    EXPECT_EQ(a.present, 1);
    EXPECT_EQ((std::array{a.x, a.y, a.width, a.height, a.xoffset, a.yoffset, a.xadvance}),
              (std::array{10, 0, 18, 24, -1, 5, 17}));
    // The record with id 300 is skipped whole; the next one is read in step.
    const FontGlyph& e = font.glyphs[233];
    EXPECT_EQ(e.present, 1);
    EXPECT_EQ((std::array{e.x, e.y, e.width, e.height, e.xoffset, e.yoffset, e.xadvance}),
              (std::array{30, 40, 16, 20, 1, 4, 15}));
    // Only ids 65 and 233 end up present.
    int present = 0;
    for (const FontGlyph& g : font.glyphs)
        present += g.present;
    EXPECT_EQ(present, 2);
}

// A name line ending in quote and carriage return loses both, and blanks inside the name are kept.
// "x\"" without a carriage return and the empty line come back unchanged.
TEST(FontMini, NameLinesKeepShortNamesAndCutTheQuoteAndCarriageReturn)
{
    struct Case {
        const char* line;
        const char* name;
    } cases[] = {{"font_0.png\"\r", "font_0.png"}, {"a b.png\"\r", "a b.png"}, {"x\"", "x\""}, {"", ""}};
    for (const Case& c : cases) {
        TextureFont font;
        std::string atlas = "unset";
        // The common line here has text after its five numbers, and parsing still succeeds.
        ASSERT_TRUE(parseFontMini(std::string("1 0 0\r\n1 1 1 1 1 trailing\r\n") + c.line + "\n0\r\n", font, atlas))
            << c.line;
        EXPECT_EQ(atlas, c.name);
    }
}

// A failed parse must leave the font and atlas as they were. The font keeps size 11, glyph 66
// stays present and glyph 65 stays absent, even when a record was read before the fault. Cases
// include a count of 2147483647 with one record and an xadvance of 99999999999.
TEST(FontMini, CachesThatEndEarlyOrHoldOtherThanNumbersFailWithoutChangingTheFont)
{
    const char* cases[] = {
        "",
        "32 2 3\r\n36 29 256",
        "32 2 3\r\n36 29 256 128 1",              // no line feed after the common values
        "32 2 3\r\n36 29 256 128 1\r\nfont.png\"\r\n",  // no count
        "32 2 3\r\n36 29 256 128 1\r\nfont.png\"\r\n-1\r\n",
        "32 2 3\r\n36 29 256 128 1\r\nfont.png\"\r\n2\r\n65 1 2 3 4 5 6 7 0\r\n",      // one record of two
        "32 2 3\r\n36 29 256 128 1\r\nfont.png\"\r\n1\r\n65 1 2 3 4 5 6\r\n",          // a record cut short
        "32 2 3\r\n36 29 256 128 1\r\nfont.png\"\r\n2147483647\r\n65 1 2 3 4 5 6 7 0\r\n",
        "32 2 x\r\n36 29 256 128 1\r\nfont.png\"\r\n0\r\n",
        "32 2 3\r\n36 29 256 128 1\r\nfont.png\"\r\n1\r\n65 1 2 3 4 5 6 99999999999 0\r\n",
    };
    for (const char* text : cases) {
        TextureFont font;
        font.size = 11;
        font.glyphs[66].present = 1;
        std::string atlas = "unset";
        EXPECT_FALSE(parseFontMini(text, font, atlas)) << text;
        EXPECT_EQ(font.size, 11) << text;
        EXPECT_EQ(font.glyphs[65].present, 0) << text;
        EXPECT_EQ(font.glyphs[66].present, 1) << text;
        EXPECT_EQ(atlas, "unset") << text;
    }
}

// A round trip: the backslash in the atlas path, the negative offsets, and the first and last ids
// 0 and 255 all survive translation and parsing.
TEST(FontMini, WhatTheDescriptionReaderWritesReadsBack)
{
    std::string mini;
    ASSERT_EQ(translateFontDescription(description(charLine(0, 5, 6, 7, 8, 9, 10, 11) + charLine(255, 1, 2, 3, 4, -5,
                                                                                                 -6, 7),
                                                   2, "fonts\\big_font.png"),
                                       mini),
              FontDescriptionResult::Translated);
    TextureFont font;
    std::string atlas;
    ASSERT_TRUE(parseFontMini(mini, font, atlas));
    EXPECT_EQ(atlas, "fonts\\big_font.png");
    EXPECT_EQ(font.glyphs[0].xadvance, 11);
    EXPECT_EQ(font.glyphs[255].yoffset, -6);
    EXPECT_EQ(font.glyphs[255].present, 1);
}

// Each test runs in its own temporary folder, so the relative paths "font.txt" and "font.txt.mini"
// never collide between tests.
class FontMiniFile : public ::testing::Test {
protected:
    TemporaryFolder folder;

    // Runs the writer on "font.txt" and returns what it printed.
    std::string writeMini(bool expected)
    {
        ::testing::internal::CaptureStdout();
        // Standard output is captured around the call, so a test can compare the printed error
        // text.
        EXPECT_EQ(writeFontMiniFile("font.txt"), expected);
        return ::testing::internal::GetCapturedStdout();
    }
};

// Only the first cache line is written before the header fault: the blank in the face stops the
// scan before size.
TEST_F(FontMiniFile, ABlankInTheFaceLeavesOnlyTheFirstCacheLine)
{
    writeFile("font.txt", infoLine("DejaVu Sans", 32) + description(charLine(65, 1, 2, 3, 4, 5, 6, 7), 1)
                                                            .substr(infoLine("Arial", 32).size()));
    EXPECT_EQ(writeMini(false), "ERROR reading header of font file\n");
    EXPECT_EQ(readFile("font.txt.mini"), "0 0 0\r\n");
}

// A missing description prints nothing and creates no cache file.
TEST_F(FontMiniFile, WritesTheCacheBesideTheDescriptionAndReportsFaults)
{
    // A missing description fails silently and writes nothing.
    EXPECT_EQ(writeMini(false), "");
    EXPECT_FALSE(std::filesystem::exists("font.txt.mini"));

    // Folders are named as on Windows.
    std::filesystem::create_directory("fonts");
    // The file is written with '/', then passed as "fonts\\font.txt". The backslash must reach the
    // same file, and the cache lands beside it with ".mini" appended.
    writeFile("fonts/font.txt", description(charLine(65, 1, 2, 3, 4, 5, 6, 7), 1));
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(writeFontMiniFile("fonts\\font.txt"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(readFile("fonts/font.txt.mini"),
              "32 0 0\r\n36 29 256 128 1\r\nfont_0.png\"\r\n1\r\n65 1 2 3 4 5 6 7 0\r\n");

    // Four counted glyphs but one line: the writer reports the glyph error.
    writeFile("font.txt", description(charLine(65, 1, 2, 3, 4, 5, 6, 7), 4));
    EXPECT_EQ(writeMini(false), "ERROR reading glyphs of font file\n");

    // The partial cache stays on disk after a failure.
    EXPECT_EQ(readFile("font.txt.mini"), "32 0 0\r\n36 29 256 128 1\r\nfont_0.png\"\r\n4\r\n65 1 2 3 4 5 6 7 0\r\n");

    // A description that never ends is read only as far as it matters.
    if (std::filesystem::exists("/dev/zero")) {
        // /dev/zero yields zero bytes and no line feed. The first line overruns the limit, and the
        // header error comes back instead of an endless read.
        std::filesystem::create_symlink("/dev/zero", "endless.txt");
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(writeFontMiniFile("endless.txt"));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR reading header of font file\n");
    }

    // A cache that cannot be created.
    std::filesystem::remove("font.txt.mini");
    // A folder at the cache path keeps the file from being created, which gives the writing error.
    std::filesystem::create_directory("font.txt.mini");
    EXPECT_EQ(writeMini(false), "Error writing font mini file\n");
}
