#include <gtest/gtest.h>

#include "platform/win32/text_conversion.h"

namespace {

TEST(TextConversionTest, Utf8RoundTripsThroughUtf16)
{
    const char* samples[] = {"", "plain", "Gr\xC3\xBC\xC3\x9F" "e", "\xE2\x82\xAC 5", "\xF0\x9F\x8E\xB5 music"};
    for (const char* sample : samples)
        EXPECT_EQ(narrowText(widenText(sample, 1024).c_str()), sample);
}

TEST(TextConversionTest, StrayBytesStandForThemselves)
{
    // 0xE9 alone is Latin-1 'e acute'; a cut sequence is not UTF-8 either.
    EXPECT_EQ(widenText("caf\xE9", 1024), std::u16string(u"caf\u00E9"));
    EXPECT_EQ(widenText("\xE2\x82", 1024), std::u16string(u"\u00E2\u0082"));
}

TEST(TextConversionTest, WideningStopsWhereTheBufferEnds)
{
    EXPECT_EQ(widenText("abcdef", 4), u"abc");
    EXPECT_EQ(widenText("abc", 1), u"");
    EXPECT_EQ(widenText(nullptr, 8), u"");
    // A surrogate pair is never split: it needs two units, only one is left.
    EXPECT_EQ(widenText("ab\xF0\x9F\x8E\xB5", 4), u"ab");
}

TEST(TextConversionTest, UnpairedSurrogateBecomesReplacementCharacter)
{
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(narrowText(lone), "a\xEF\xBF\xBD" "b");
}

} // namespace
