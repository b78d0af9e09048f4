/*
 * Tests for the DDS reader, using DdsBuilder files: levels are split out in file order for each
 * face, mask layouts are kept or converted to a 32-bit format, and malformed files are refused
 * with a fixed message.
 */
#include "platform/d3dx9/dds_reader.h"

#include <gtest/gtest.h>

#include <numeric>

#include "gfx/dds_builder.h"

namespace {

// Produces count bytes counting up from first; the uint8_t values wrap after 255.
std::vector<uint8_t> sequence(size_t count, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// A failed read records a test failure with the reader's message but still returns the image, so
// the caller's later checks run against it.
DdsImage readOk(const DdsBuilder& builder)
{
    std::vector<uint8_t> file = builder.build();
    DdsImage image;
    std::string error;
    EXPECT_TRUE(readDdsFile(file.data(), file.size(), image, error)) << error;
    return image;
}

}  // namespace

TEST(DdsReader, TwoDimensionalMipChainIsSplitIntoLevels)
{
    DdsBuilder b;
    b.mips(3);
    // Three levels of 4 x 4, 2 x 2 and 1 x 1 texels at 4 bytes each: 4 * 21 = 84 bytes.
    b.pixels = sequence(4 * (16 + 4 + 1));
    DdsImage image = readOk(b);
    EXPECT_EQ(image.kind, DdsKind::Texture2D);
    EXPECT_EQ(image.format, DDS_FMT_A8R8G8B8);
    ASSERT_EQ(image.levelCount, 3u);
    ASSERT_EQ(image.levels.size(), 3u);
    uint32_t sizes[] = {4, 2, 1};
    size_t offset = 0;
    for (uint32_t mip = 0; mip < 3; ++mip) {
        const DdsLevel& level = image.level(0, mip);
        EXPECT_EQ(level.width, sizes[mip]);
        EXPECT_EQ(level.height, sizes[mip]);
        EXPECT_EQ(level.rowPitch, sizes[mip] * 4);
        ASSERT_EQ(level.bytes.size(), size_t(sizes[mip] * sizes[mip] * 4));
        EXPECT_EQ(level.bytes.front(), b.pixels[offset]);
        EXPECT_EQ(level.bytes.back(), b.pixels[offset + level.bytes.size() - 1]);
        // Advancing offset by each level's size checks that the levels take consecutive slices of
        // the file with no gap.
        offset += level.bytes.size();
    }
}

TEST(DdsReader, BlockCompressedLevelsUseWholeBlocks)
{
    struct Case {
        const char* code;
        uint32_t format, blockBytes;
    } cases[] = {{"DXT1", DDS_FMT_DXT1, 8}, {"DXT3", DDS_FMT_DXT3, 16}, {"DXT5", DDS_FMT_DXT5, 16},
                 {"DXT2", DDS_FMT_DXT3, 16}, {"DXT4", DDS_FMT_DXT5, 16}};
    // DXT2 and DXT4 come back as the DXT3 and DXT5 formats.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DdsBuilder b;
        b.width = 8;
        b.height = 8;
        b.fourCCFormat(c.code).mips(4);
        // 8x8 is 2x2 blocks, then 1 block for 4x4, 2x2 and 1x1.
        b.pixels = sequence(c.blockBytes * (4 + 1 + 1 + 1));
        DdsImage image = readOk(b);
        EXPECT_EQ(image.format, c.format);
        ASSERT_EQ(image.levels.size(), 4u);
        // An 8-texel row holds two 4-wide blocks, so the top level's pitch is 2 * blockBytes; the
        // 1 x 1 level still takes a whole block.
        EXPECT_EQ(image.level(0, 0).rowPitch, 2 * c.blockBytes);
        EXPECT_EQ(image.level(0, 0).bytes.size(), 4 * c.blockBytes);
        EXPECT_EQ(image.level(0, 3).width, 1u);
        EXPECT_EQ(image.level(0, 3).rowPitch, c.blockBytes);
        EXPECT_EQ(image.level(0, 3).bytes.back(), b.pixels.back());
    }
}

TEST(DdsReader, CubeMapHoldsSixFacesInFileOrder)
{
    DdsBuilder b;
    b.fourCCFormat("DXT5").cube().mips(2);
    // A 4 x 4 DXT5 face is one 16-byte block and its 2 x 2 level one more, so each face takes 32
    // bytes and six faces 192.
    b.pixels = sequence(6 * 2 * 16);
    DdsImage image = readOk(b);
    EXPECT_EQ(image.kind, DdsKind::CubeMap);
    ASSERT_EQ(image.levels.size(), 12u);
    for (uint32_t face = 0; face < 6; ++face) {
        // Face f starts at byte f * 32 and its second level 16 bytes later, so each face follows
        // the previous one with all its levels.
        EXPECT_EQ(image.level(face, 0).bytes[0], uint8_t(face * 32));
        EXPECT_EQ(image.level(face, 1).bytes[0], uint8_t(face * 32 + 16));
    }
}

TEST(DdsReader, VolumeLevelsHalveTheDepth)
{
    DdsBuilder b;
    b.pfFlags = 0x20000;  // luminance
    b.bitCount = 8;
    b.masks[0] = 0xFF;
    b.masks[1] = b.masks[2] = b.masks[3] = 0;
    b.volume(2).mips(2);
    b.pixels = sequence(4 * 4 * 2 + 2 * 2 * 1);
    DdsImage image = readOk(b);
    EXPECT_EQ(image.kind, DdsKind::Volume);
    EXPECT_EQ(image.format, DDS_FMT_L8);
    EXPECT_EQ(image.depth, 2u);
    const DdsLevel& top = image.level(0, 0);
    EXPECT_EQ(top.depth, 2u);
    // A 4 x 4 slice of 8-bit texels is 16 bytes and two slices are 32; the 2 x 2 x 1 second level
    // starts at file byte 32.
    EXPECT_EQ(top.slicePitch, 16u);
    EXPECT_EQ(top.bytes.size(), 32u);
    const DdsLevel& next = image.level(0, 1);
    EXPECT_EQ(next.depth, 1u);
    EXPECT_EQ(next.bytes[0], 32);
}

TEST(DdsReader, MaskLayoutsKeepOrConvertTheirFormat)
{
    struct Case {
        const char* name;
        uint32_t pfFlags, bitCount, r, g, b, a;
        std::vector<uint8_t> pixel;
        uint32_t format;
        std::vector<uint8_t> texel;
    } cases[] = {
        {"X8R8G8B8", 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, {1, 2, 3, 4}, DDS_FMT_X8R8G8B8, {1, 2, 3, 4}},
        {"R5G6B5", 0x40, 16, 0xF800, 0x07E0, 0x1F, 0, {0x34, 0x12}, DDS_FMT_R5G6B5, {0x34, 0x12}},
        {"A4R4G4B4", 0x41, 16, 0x0F00, 0xF0, 0x0F, 0xF000, {0x34, 0x12}, DDS_FMT_A4R4G4B4, {0x34, 0x12}},
        {"A8L8", 0x20001, 16, 0xFF, 0, 0, 0xFF00, {7, 9}, DDS_FMT_A8L8, {7, 9}},
        {"A8", 0x2, 8, 0, 0, 0, 0xFF, {200}, DDS_FMT_A8, {200}},
        {"R8G8B8 to X8R8G8B8", 0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0, {0x11, 0x22, 0x33}, DDS_FMT_X8R8G8B8,
         {0x11, 0x22, 0x33, 0xFF}},
        {"A8B8G8R8 to A8R8G8B8", 0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, {0x11, 0x22, 0x33, 0x44},
         DDS_FMT_A8R8G8B8, {0x33, 0x22, 0x11, 0x44}},
        {"A2R10G10B10 to A8R8G8B8", 0x41, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, {0xFF, 0x03, 0, 0xC0},
         DDS_FMT_A8R8G8B8, {0xFF, 0, 0, 0xFF}},
        {"L16 to X8R8G8B8", 0x20000, 16, 0xFFFF, 0, 0, 0, {0xFF, 0xFF}, DDS_FMT_X8R8G8B8, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // Layouts with a matching format keep their bytes; others become X8R8G8B8 or A8R8G8B8.
    // A8B8G8R8 swaps the first and third bytes. In A2R10G10B10 the bytes read as 0xC00003FF: full
    // blue and alpha, zero red and green, giving 0xFF, 0, 0, 0xFF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DdsBuilder b;
        b.width = b.height = 1;
        b.pfFlags = c.pfFlags;
        b.bitCount = c.bitCount;
        b.masks[0] = c.r;
        b.masks[1] = c.g;
        b.masks[2] = c.b;
        b.masks[3] = c.a;
        b.pixels = c.pixel;
        DdsImage image = readOk(b);
        EXPECT_EQ(image.format, c.format);
        ASSERT_EQ(image.levels.size(), 1u);
        EXPECT_EQ(image.level(0, 0).bytes, c.texel);
    }
}

TEST(DdsReader, RefusesMalformedFilesWithAMessage)
{
    struct Case {
        const char* name;
        DdsBuilder builder;
        size_t cut;  // bytes removed from the end of the built file
        const char* error;
    };
    auto with = [](auto change) {
        DdsBuilder b;
        // sequence(64) exactly fills the default 4 x 4 32-bit image, so only the change under test
        // makes a case fail.
        b.pixels = sequence(64);
        change(b);
        return b;
    };
    // The header is 32 values of 4 bytes, 128 bytes, so cutting 64 + 10 takes all pixels and the
    // last 10 header bytes. A 4 x 4 image has three levels, so mips(4) is too many, while 16384
    // square has fifteen, so mips(15) fits and fails only on the pixel data. With bitCount 12 the
    // default masks would not fit either, yet the pixel-size message wins, so that check comes
    // first.
    Case cases[] = {
        {"header cut", with([](DdsBuilder&) {}), 64 + 10, "DDS header is truncated"},
        {"pixels cut", with([](DdsBuilder&) {}), 1, "DDS pixel data is truncated"},
        {"zero width", with([](DdsBuilder& b) { b.width = 0; }), 0, "DDS image has a zero size"},
        {"too wide", with([](DdsBuilder& b) { b.width = 1u << 20; }), 0, "DDS image is too large"},
        {"mip count too large", with([](DdsBuilder& b) { b.mips(4); }), 0,
         "DDS mip count exceeds the image's mip chain"},
        {"huge mip chain cut", with([](DdsBuilder& b) { b.width = b.height = 16384; b.mips(15); }), 0,
         "DDS pixel data is truncated"},
        {"DX10 header", with([](DdsBuilder& b) { b.fourCCFormat("DX10"); }), 0,
         "DDS files with the extended DX10 header are not supported"},
        {"unknown code", with([](DdsBuilder& b) { b.fourCCFormat("ATI2"); }), 0,
         "unsupported DDS four-character code"},
        {"partial cube", with([](DdsBuilder& b) { b.caps2 = 0x200 | 0x400; }), 0,
         "DDS cube map lacks some of its six faces"},
        {"cube not square", with([](DdsBuilder& b) { b.cube().width = 8; }), 0, "DDS cube map faces are not square"},
        {"compressed volume", with([](DdsBuilder& b) { b.fourCCFormat("DXT1").volume(2); }), 0,
         "block-compressed DDS volumes are not supported"},
        {"mask past pixel", with([](DdsBuilder& b) { b.bitCount = 16; }), 0,
         "DDS channel masks do not fit the pixel size"},
        {"split mask", with([](DdsBuilder& b) { b.masks[0] = 0x00FF00FF; }), 0,
         "DDS channel masks do not fit the pixel size"},
        {"odd pixel size", with([](DdsBuilder& b) { b.bitCount = 12; }), 0, "unsupported DDS pixel size"},
        {"no format flags", with([](DdsBuilder& b) { b.pfFlags = 0; }), 0, "unsupported DDS pixel format"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = c.builder.build();
        file.resize(file.size() - c.cut);
        DdsImage image;
        std::string error;
        EXPECT_FALSE(readDdsFile(file.data(), file.size(), image, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(DdsReader, RecognisesOnlyTheMagicNumber)
{
    std::vector<uint8_t> file = DdsBuilder{}.build();
    EXPECT_TRUE(isDdsFile(file.data(), file.size()));
    // Three bytes cannot hold the four-byte magic that build writes first, so the check fails even
    // though those bytes match it.
    EXPECT_FALSE(isDdsFile(file.data(), 3));
    const char png[] = "\x89PNG";
    EXPECT_FALSE(isDdsFile(png, 4));
    DdsImage image;
    std::string error;
    EXPECT_FALSE(readDdsFile(png, 4, image, error));
    // Four bytes would be too short for a header, yet the message is "not a DDS file", so the
    // magic is checked before the length.
    EXPECT_EQ(error, "not a DDS file");
}
