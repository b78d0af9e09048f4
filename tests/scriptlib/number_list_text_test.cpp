// The vectorN number-file text: writing and reading.
#include <gtest/gtest.h>

#include <vector>

#include "scriptlib/number_list_text.h"

// Every value gets eight decimals and a trailing space. 1e20f prints as 100000002004087734272, the
// exact value the float holds.
TEST(NumberListText, WritesEightDecimalsAndOneSpaceEach)
{
    const float values[] = {1.0f, 2.5f, -3.0f};
    EXPECT_EQ(formatNumberList(values, 3), "1.00000000 2.50000000 -3.00000000 ");
    EXPECT_EQ(formatNumberList(values, 0), "");
    const float large[] = {1e20f};
    EXPECT_EQ(formatNumberList(large, 1), "100000002004087734272.00000000 ");
}

TEST(NumberListText, ReadsLikeAStreamAndStopsAtTheFirstFailure)
{
    struct Case {
        const char* text;
        size_t capacity;
        std::vector<float> expected;   // the buffer afterwards, from all -1
        size_t read;
    };
    // Each buffer starts as all -1, so untouched slots show as -1. Leading tabs, CR and LF are
    // skipped, and capacity caps the count. Text glued to a number, a non-number, an overflow such
    // as 1e999, inf or nan stops the read, and the count covers only the values stored before it.
    const Case cases[] = {
        {"1.00000000 2.50000000 -3.00000000 ", 3, {1, 2.5f, -3}, 3},
        {"1 2 3", 5, {1, 2, 3, -1, -1}, 3},
        {"\t\r\n 0.25\n1e3  +4", 3, {0.25f, 1000, 4}, 3},
        {"7 8 9", 0, {}, 0},
        {"1.5abc 2", 3, {1.5f, -1, -1}, 1},
        {"1 x 3", 3, {1, -1, -1}, 1},
        {"1 1e999 3", 3, {1, -1, -1}, 1},
        {"inf 2", 2, {-1, -1}, 0},
        {"nan", 1, {-1}, 0},
        {"+-2", 1, {-1}, 0},
        {"", 2, {-1, -1}, 0},
        {"   ", 1, {-1}, 0},
        {"-0.5 .5 5.", 3, {-0.5f, 0.5f, 5}, 3},
    };
    for (const Case& c : cases) {
        std::vector<float> buffer(c.capacity, -1.0f);
        EXPECT_EQ(readNumberList(c.text, buffer.data(), buffer.size()), c.read) << c.text;
        EXPECT_EQ(buffer, c.expected) << c.text;
    }
}
