/*
 * Checks the float text helpers against the C library: formatFloatText must produce exactly what
 * snprintf gives for "%f", and parseFloatText must accept or reject a text as sscanf with "%f"
 * does and yield the same float. Random values from a wide and a narrow range exercise both
 * directions. A table of odd texts covers spaces, signs, exponents, hex, trailing letters and
 * empty input.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "script/float_text.h"

namespace {

// The fast paths must give exactly what "%f" reading and writing give.
TEST(FloatText, MatchesScanfAndPrintf)
{
    // A fixed seed makes the 20000 values the same on every run, so any failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> wide(-1e6f, 1e6f);
    std::uniform_real_distribution<float> narrow(-2.0f, 2.0f);
    for (int i = 0; i < 20000; ++i) {
        // Even iterations draw from ±1e6 and odd ones from ±2, so both large magnitudes and small
        // values with many fractional digits are covered.
        const float value = (i % 2 == 0) ? wide(random) : narrow(random);
        char reference[64];
        std::snprintf(reference, sizeof reference, "%f", static_cast<double>(value));
        ASSERT_EQ(formatFloatText(value), reference);

        char digits[64];
        // "%.9g" gives enough digits to round-trip a float and may use exponent form, so parsing
        // is also tested on texts other than the "%f" output.
        std::snprintf(digits, sizeof digits, "%.9g", static_cast<double>(value));
        for (const char* text : {static_cast<const char*>(reference), static_cast<const char*>(digits)}) {
            float expected = 0.0f;
            float parsed = 0.0f;
            ASSERT_EQ(std::sscanf(text, "%f", &expected), 1);
            ASSERT_TRUE(parseFloatText(text, parsed));
            // The comparison is exact: the parse must round just as sscanf does, not merely come
            // close.
            ASSERT_EQ(parsed, expected) << text;
        }
    }
}

TEST(FloatText, OddTextsReadLikeScanf)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // "2.5abc" succeeds because reading stops at the first character that cannot continue a
    // number, and "1.0000000001" gives 1.0f because the difference is below float precision.
    const Case cases[] = {
        {" 2.5", true, 2.5f}, {"+3", true, 3.0f},     {"2.5abc", true, 2.5f}, {"1e3", true, 1000.0f},
        {"0x10", true, 16.0f}, {".5", true, 0.5f},    {"-", false, 0.0f},     {"", false, 0.0f},
        {"abc", false, 0.0f},  {"1.0000000001", true, 1.0f},
    };
    for (const Case& c : cases) {
        float value = 0.0f;
        EXPECT_EQ(parseFloatText(c.text, value), c.ok) << c.text;
        // The value is only compared when parsing is expected to succeed.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
