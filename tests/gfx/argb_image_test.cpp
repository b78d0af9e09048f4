/*
 * Tests for the ARGB image helpers and the mip-chain arithmetic: halving averages 2 x 2 blocks,
 * resampling follows the chosen filter, the colour key zeroes exact matches, and the chain length
 * counts halvings down to one texel.
 */
#include "platform/d3dx9/argb_image.h"

#include <gtest/gtest.h>

#include "platform/d3dx9/d3dx_mip_chain.h"

namespace {

ArgbImage makeImage(uint32_t width, uint32_t height, std::vector<uint32_t> texels)
{
    return ArgbImage{width, height, std::move(texels)};
}

}  // namespace

TEST(ArgbImage, HalvingAveragesBlocksAndClampsOddEdges)
{
    // The expected 0xFF000080 shows no trace of the third column's half-transparent white, so
    // halving a width of 3 to 1 leaves the odd column out.
    ArgbImage source = makeImage(3, 2, {0xFF000000, 0xFF0000FF, 0x80FFFFFF,  //
                                        0xFF000000, 0xFF0000FF, 0x80FFFFFF});
    ArgbImage half = halveArgb(source);
    ASSERT_EQ(half.width, 1u);
    ASSERT_EQ(half.height, 1u);
    // Blue channel: (0 + 255 + 0 + 255) / 4 rounds to 128.
    EXPECT_EQ(half.texels[0], 0xFF000080u);

    ArgbImage column = makeImage(1, 3, {0x00000010, 0x00000020, 0x000000FF});
    ArgbImage next = halveArgb(column);
    ASSERT_EQ(next.width, 1u);
    ASSERT_EQ(next.height, 1u);
    // Only the first two rows enter: (0x10 + 0x20) / 2 is 0x18, and the 0xFF in the odd third row
    // is dropped.
    EXPECT_EQ(next.texels[0], 0x00000018u);
}

TEST(ArgbImage, ResampleFiltersTable)
{
    ArgbImage source = makeImage(2, 1, {0xFF000000, 0xFFFFFFFF});
    ArgbImage point = resampleArgb(source, 4, 1, ResampleFilter::Point);
    EXPECT_EQ(point.texels, (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));

    ArgbImage linear = resampleArgb(source, 4, 1, ResampleFilter::Linear);
    // Texel centres at 0.25 and 0.75 of the source span fall a quarter into the ramp.
    EXPECT_EQ(linear.texels[0], 0xFF000000u);
    EXPECT_EQ(linear.texels[1], 0xFF404040u);
    EXPECT_EQ(linear.texels[2], 0xFFBFBFBFu);
    EXPECT_EQ(linear.texels[3], 0xFFFFFFFFu);

    // None copies the 2 x 1 source unscaled into the top-left of the 3 x 2 result and leaves every
    // other texel zero.
    ArgbImage none = resampleArgb(source, 3, 2, ResampleFilter::None);
    EXPECT_EQ(none.texels, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF, 0, 0, 0, 0}));
}

TEST(ArgbImage, ColorKeyMatchesTheWholeTexelIncludingAlpha)
{
    ArgbImage image = makeImage(3, 1, {0xFF000000, 0x00000000, 0xFE000000});
    applyColorKey(image, 0xFF000000);
    // 0xFE000000 differs from the key only in alpha, so it survives.
    EXPECT_EQ(image.texels, (std::vector<uint32_t>{0, 0, 0xFE000000}));
}

TEST(MipChain, LengthAndPowerOfTwo)
{
    EXPECT_EQ(mipChainLength(256, 256), 9u);
    EXPECT_EQ(mipChainLength(256, 1), 9u);
    // 5 x 3 halves to 2 x 1 and then 1 x 1, three levels; the longer side sets the count, as 256 x
    // 1 shows.
    EXPECT_EQ(mipChainLength(5, 3), 3u);
    EXPECT_EQ(mipChainLength(1, 1, 8), 4u);
    EXPECT_EQ(nextPowerOfTwo(0), 1u);
    EXPECT_EQ(nextPowerOfTwo(100), 128u);
    EXPECT_EQ(nextPowerOfTwo(128), 128u);
}
