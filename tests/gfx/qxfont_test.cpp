// qxfont: its command line and errors, the atlas layout, and fonts that the
// player's description reader takes.
#include <stb_image.h>

#include <algorithm>
#include <filesystem>

#include "atlas_layout.h"
#include "description_writer.h"
#include "gfx/font_text_fixture.h"
#include "gfx/fonts/font_description.h"
#include "gfx/fonts/font_mini_reader.h"
#include "gfx/qxfont_runner.h"

using namespace font_fixture;

namespace {

// Each test has its own TemporaryFolder for as long as it runs, and the tests read and write files
// by bare relative names such as "out.txt" and "sans.txt".
class QxfontTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

struct Rectangle {
    int x0, y0, x1, y1;  // x1, y1 excluded
};

// The strict comparisons make the rectangles half-open, so cells that only share an edge do not
// overlap: {0,0,4,4} and {4,0,8,4} fail on 4 < 4.
bool overlap(const Rectangle& a, const Rectangle& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

// Each bad argument list must exit with status 1, print its expected text on stderr and leave no
// out.txt behind; then --help alone must exit with status 0 and print a usage text.
TEST_F(QxfontTest, BadArgumentsExitWithStatusOneAndAMessage)
{
    writeFile("junk.ttf", "not a font");
    // An empty path from dejaVuSansPath() means the face is not installed, and the option cases
    // then pass junk.ttf as the font.
    const std::string dejaVu = dejaVuSansPath().empty() ? "junk.ttf" : dejaVuSansPath();
    // The message is matched with find, so a case may give only part of it, as the bare "--size"
    // does for a size that is not a number.
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"missing/none.ttf", "out.txt"}, "cannot open font file 'missing/none.ttf'"},
        {{"none.otf", "out.txt"}, "cannot open font file 'none.otf'"},
        {{"junk.ttf", "out.txt"}, "'junk.ttf' is not a font file FreeType can read"},
        {{"Qx No Such Face", "out.txt"}, "no installed font face matches 'Qx No Such Face'"},
        {{dejaVu, "out.txt", "--size", "0"}, "the size must be 1 to 1024 pixels, not 0"},
        {{dejaVu, "out.txt", "--size", "-5"}, "the size must be 1 to 1024 pixels, not -5"},
        {{dejaVu, "out.txt", "--size", "big"}, "--size"},
        {{dejaVu, "out.txt", "--first", "65", "--last", "300"}, "within 0 to 255"},
        {{dejaVu, "out.txt", "--padding", "1,2"}, "--padding takes N or UP,RIGHT,DOWN,LEFT, not '1,2'"},
        {{dejaVu, "out.txt", "--spacing", "-1"}, "--spacing takes N or H,V"},
        {{dejaVu, "out.txt", "--page-name", "my font.png"}, "without blanks or quotes"},
        {{dejaVu, "out.txt", "--max-atlas", "16"}, "do not fit in a 16 x 16 atlas"},
        {{dejaVu, "out.txt", "--png", "out.txt"}, "the description and the atlas would both be 'out.txt'"},
        {{dejaVu, "no/folder/out.txt"}, "cannot write"},
        {{}, "FONT is required"},
    };
    for (const Case& c : cases) {
        // The arguments are joined, each followed by a blank, so a failing case shows its command
        // line in the trace.
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const QxfontRun run = runQxfont(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // This also holds for the case that names out.txt as both the description and the atlas.
        EXPECT_FALSE(std::filesystem::exists("out.txt"));
    }
    const QxfontRun help = runQxfont({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage:"), std::string::npos);
}

// Builds a font from the installed face name with size 20, padding 1,2,3,4, spacing 2 and a page
// name. The description must parse through the player's reader, and the PNG atlas must match its
// size and glyph cells.
TEST_F(QxfontTest, WritesADescriptionThePlayersReaderTakesAndAMatchingAtlas)
{
    const std::string dejaVu = dejaVuSansPath();
    if (dejaVu.empty())
        GTEST_SKIP() << "DejaVuSans.ttf is missing (install fonts-dejavu-core)";
    // The order is the one --padding takes, so pad[0] is the top band and pad[3] the left one.
    const int pad[4] = {1, 2, 3, 4};  // up, right, down, left
    const QxfontRun run = runQxfont({"DejaVu Sans", "sans.txt", "--size", "20", "--padding", "1,2,3,4", "--spacing",
                                     "2", "--page-name", "fonts\\sans.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    // 191 is 95 codes from 32 to 126 plus 96 codes from 160 to 255, the same set the present check
    // below expects.
    EXPECT_NE(run.out.find("191 glyphs from " + dejaVu), std::string::npos) << run.out;

    const std::string text = readFile("sans.txt");
    // rfind with position 0 tests that the text starts with this line; the face name has its blank
    // turned into an underscore.
    EXPECT_EQ(text.rfind("info face=\"DejaVu_Sans\" size=20 ", 0), 0u) << text.substr(0, 80);
    std::string mini;
    // The description is first translated to the mini form, and parseFontMini then fills the
    // TextureFont and the atlas name, which keeps the backslash given with --page-name.
    ASSERT_EQ(translateFontDescription(text, mini), FontDescriptionResult::Translated);
    TextureFont font;
    std::string atlasName;
    ASSERT_TRUE(parseFontMini(mini, font, atlasName));
    EXPECT_EQ(atlasName, "fonts\\sans.png");
    EXPECT_EQ(font.size, 20);
    EXPECT_EQ(font.padRight, 2);
    EXPECT_EQ(font.padDown, 3);

    int width = 0, height = 0, channels = 0;
    // The atlas is read from sans.png beside the description, not from the page name. Asking for 4
    // channels gives RGBA bytes whatever the file holds.
    unsigned char* rgba = stbi_load("sans.png", &width, &height, &channels, 4);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(width, font.scaleW);
    EXPECT_EQ(height, font.scaleH);
    // A power of two has one bit set, so w & (w - 1) is 0: 256 & 255 = 0, while 192 & 191 = 128.
    EXPECT_EQ(width & (width - 1), 0) << "a power of two";
    EXPECT_EQ(height & (height - 1), 0);
    // Alpha is byte 3 of each 4-byte texel, with texels stored row by row.
    auto alpha = [&](int x, int y) { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; };
    bool allWhite = true;
    // Every colour byte (i % 4 != 3) must be 255, so the glyph shapes are carried by alpha alone.
    for (int i = 0; i < width * height * 4; ++i)
        allWhite = allWhite && (i % 4 == 3 || rgba[i] == 255);
    EXPECT_TRUE(allWhite);

    // Latin-1 codes the face has glyphs for; the control codes have none.
    std::vector<Rectangle> cells;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const FontGlyph& g = font.glyphs[size_t(code)];
        EXPECT_EQ(g.present, (code >= 32 && code < 127) || code >= 160 ? 1 : 0);
        // A glyph whose height is only its bottom padding has no rows to draw, as with the space
        // checked below, so it has no ink to look for.
        if (!g.present || g.height == font.padDown)
            continue;
        // The cell lies inside the atlas, with the spacing along its edges,
        // apart from every other cell, and its padding is blank.
        const Rectangle cell = {g.x, g.y, g.x + g.width, g.y + g.height};
        // The spacing of 2 must also lie between each cell and the atlas edges.
        EXPECT_GE(cell.x0, 2);
        EXPECT_GE(cell.y0, 2);
        EXPECT_LE(cell.x1 + 2, width);
        EXPECT_LE(cell.y1 + 2, height);
        // Only the new cell is grown by the spacing, so earlier cells must lie at least 2 texels
        // away: a cell ending at x 10 and one starting at x 12 give a spaced edge of 12, and 12 <
        // 12 is false.
        const Rectangle spaced = {cell.x0 - 2, cell.y0 - 2, cell.x1 + 2, cell.y1 + 2};
        for (const Rectangle& other : cells)
            EXPECT_FALSE(overlap(spaced, other));
        cells.push_back(cell);
        int padInk = 0, ink = 0;
        for (int y = cell.y0; y < cell.y1; ++y) {
            for (int x = cell.x0; x < cell.x1; ++x) {
                // The padding bands are 1 row at the top, 2 columns at the right, 3 rows at the
                // bottom and 4 columns at the left, as given to --padding.
                const bool padding = y < cell.y0 + pad[0] || x >= cell.x1 - pad[1] || y >= cell.y1 - pad[2] ||
                                     x < cell.x0 + pad[3];
                (padding ? padInk : ink) += alpha(x, y) != 0;
            }
        }
        EXPECT_EQ(padInk, 0);
        EXPECT_GT(ink, 0);
    }
    // The space has no ink: it only moves the pen (its height leaves nothing to draw).
    EXPECT_EQ(font.glyphs[' '].height, font.padDown);
    // The space must be wider than its right padding, so it still has an advance.
    EXPECT_GT(font.glyphs[' '].width, font.padRight);
    stbi_image_free(rgba);

    // A font file path gives the same font as the face name.
    ASSERT_EQ(runQxfont({dejaVu, "again.txt", "--size", "20", "--padding", "1,2,3,4", "--spacing", "2",
                         "--page-name", "fonts\\sans.png"})
                  .status,
              0);
    // The two runs must write byte for byte the same description.
    EXPECT_EQ(readFile("again.txt"), text);
}

TEST(QxfontAtlas, PicksTheSmallestPowerOfTwoAtlasThatHoldsEveryCell)
{
    AtlasLayout layout;
    // Four 8 x 8 cells with no spacing fit two by two in 16 x 16.
    ASSERT_TRUE(layoutAtlas(std::vector<CellSize>(4, {8, 8}), 0, 0, 4096, layout));
    EXPECT_EQ(std::pair(layout.width, layout.height), std::pair(16, 16));
    // With a texel of spacing four 8 x 8 cells need 19 texels each way.
    ASSERT_TRUE(layoutAtlas(std::vector<CellSize>(4, {8, 8}), 1, 1, 4096, layout));
    // 19 is 1 + 8 + 1 + 8 + 1, more than 16, so each side goes up to the next power of two, 32.
    EXPECT_EQ(std::pair(layout.width, layout.height), std::pair(32, 32));
    // Tallest cells first, along one shelf; empty cells take no room.
    ASSERT_TRUE(layoutAtlas({{4, 2}, {0, 0}, {4, 9}, {20, 3}}, 1, 1, 4096, layout));
    EXPECT_EQ(std::pair(layout.width, layout.height), std::pair(32, 16));
    // Tracing it: {4,9} at (1,1), then {20,3} at x 1 + 4 + 1 = 6, then {4,2} at x 6 + 20 + 1 = 27,
    // which ends at 32; the height 1 + 9 + 1 = 11 rounds up to 16, and the empty cell stays at
    // (0,0).
    const std::pair<int, int> expected[] = {{27, 1}, {0, 0}, {1, 1}, {6, 1}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::pair(layout.positions[i].x, layout.positions[i].y), expected[i]) << i;
    // A second shelf starts below the tallest cell of the first.
    ASSERT_TRUE(layoutAtlas({{4, 9}, {30, 3}}, 1, 1, 4096, layout));
    EXPECT_EQ(std::pair(layout.width, layout.height), std::pair(32, 16));
    // At width 32, {30,3} does not fit after {4,9} on the first shelf, so it starts at y 1 + 9 + 1
    // = 11; its bottom 11 + 3 + 1 = 15 still fits in 16.
    EXPECT_EQ(std::pair(layout.positions[1].x, layout.positions[1].y), std::pair(1, 11));
    // A 40 x 40 cell exceeds the 32 limit, and five 16 x 16 cells exceed the four that 32 x 32
    // holds, so both layouts fail.
    EXPECT_FALSE(layoutAtlas({{40, 40}}, 0, 0, 32, layout));
    EXPECT_FALSE(layoutAtlas(std::vector<CellSize>(5, {16, 16}), 0, 0, 32, layout));
}

TEST(QxfontDescription, FaceNamesLoseTheirBlanks)
{
    EXPECT_EQ(descriptionFaceName("DejaVu Sans"), "DejaVu_Sans");
    // Each tab or space becomes its own underscore, so two blanks give two underscores; an empty
    // name gives "unnamed".
    EXPECT_EQ(descriptionFaceName("A\tB  C"), "A_B__C");
    EXPECT_EQ(descriptionFaceName(""), "unnamed");
}
