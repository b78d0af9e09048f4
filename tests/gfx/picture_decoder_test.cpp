#include "platform/d3dx9/picture_decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::vector<char> readSeed(const char* name)
{
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/fuzz/gfx/corpus/picture/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(PictureDecoder, DecodesPicturesToArgbWithTheirFileFormat)
{
    struct Case {
        const char* file;
        D3DXIMAGE_FILEFORMAT format;
        bool alpha;
        std::vector<uint32_t> texels;
    } cases[] = {
        {"rgba_2x2.png", D3DXIFF_PNG, true, {0xFFFF0000, 0xFF00FF00, 0x800000FF, 0xFF000000}},
        {"rgb_2x1.bmp", D3DXIFF_BMP, false, {0xFFFF0000, 0xFF00FF00}},
        {"bgra_1x1.tga", D3DXIFF_TGA, true, {0x281E140A}},  // stored blue, green, red, alpha
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<char> bytes = readSeed(c.file);
        ASSERT_FALSE(bytes.empty());
        DecodedPicture picture;
        std::string error;
        ASSERT_TRUE(decodePicture(bytes.data(), bytes.size(), picture, error)) << error;
        EXPECT_EQ(picture.fileFormat, c.format);
        EXPECT_EQ(picture.hasAlpha, c.alpha);
        EXPECT_EQ(picture.image.texels, c.texels);
    }
}

TEST(PictureDecoder, RefusesBrokenDataWithAMessage)
{
    std::vector<char> bytes = readSeed("png_cut.png");
    DecodedPicture picture;
    std::string error;
    EXPECT_FALSE(decodePicture(bytes.data(), bytes.size(), picture, error));
    EXPECT_NE(error.find("cannot decode picture"), std::string::npos);
    bytes = readSeed("tga_too_large.tga");  // 8224 x 8224 in a 34-byte file
    EXPECT_FALSE(decodePicture(bytes.data(), bytes.size(), picture, error));
    EXPECT_NE(error.find("cannot decode picture"), std::string::npos);
    EXPECT_FALSE(decodePicture(nullptr, 0, picture, error));
    EXPECT_EQ(error, "no picture data");
}
