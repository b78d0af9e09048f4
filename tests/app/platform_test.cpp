#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/win32/clock.h"
#include "platform/win32/test_keys.h"

namespace {

TEST(FixedStepClockTest, ReadsRoundedMultiplesOfTheStepWithoutDrift)
{
    FixedStepClock clock(1000.0 / 30.0, 500);
    EXPECT_EQ(clock.timeGetTime(), 500u);
    EXPECT_EQ(clock.timeGetTime(), 500u) << "reading does not advance";
    clock.advance();
    EXPECT_EQ(clock.timeGetTime(), 533u);
    clock.advance();
    EXPECT_EQ(clock.timeGetTime(), 567u);
    for (int i = 2; i < 3000; ++i)
        clock.advance();
    EXPECT_EQ(clock.timeGetTime(), 100500u);
}

TEST(WallClockTest, NeverRunsBackwards)
{
    WallClock clock;
    const DWORD first = clock.timeGetTime();
    SDL_Delay(5);
    const DWORD second = clock.timeGetTime();
    EXPECT_GE(second, first + 4);
}

TEST(TestKeysTest, ParsesNamesAndWaits)
{
    std::vector<TestKey> keys;
    std::string error;
    ASSERT_TRUE(parseTestKeys("Return:3,Escape:40,Space", keys, error)) << error;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].scancode, SDL_SCANCODE_RETURN);
    EXPECT_EQ(keys[0].waitPumps, 3);
    EXPECT_EQ(keys[1].scancode, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(keys[1].waitPumps, 40);
    EXPECT_EQ(keys[2].scancode, SDL_SCANCODE_SPACE);
    EXPECT_EQ(keys[2].waitPumps, 1);
}

TEST(TestKeysTest, RejectsMalformedLists)
{
    for (const char* text : {"", "Bogus", "Return:", "Return:x", "Return:-1", "Return:3x", "Return,,Escape", "Return:99999999999"}) {
        std::vector<TestKey> keys;
        std::string error;
        EXPECT_FALSE(parseTestKeys(text, keys, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(keys.empty()) << text;
    }
}

} // namespace
