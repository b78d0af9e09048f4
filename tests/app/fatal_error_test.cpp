#include <gtest/gtest.h>

#include <string>

#include "app/fatal_error.h"

namespace {

TEST(FatalErrorTest, ShowsCaptionAndTextAndExitsWithStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fatalError("Error reading demo.dat"), ::testing::ExitedWithCode(1),
                "^Exiting Demo \\(Failure\\): Error reading demo\\.dat\n$");
}

TEST(FatalErrorTest, LongMessagesAreCutToTheMessageBuffer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 1023 units fit beside the terminator; the rest is dropped.
    const std::string message = std::string(1023, 'a') + "TAIL";
    EXPECT_EXIT(fatalError(message.c_str()), ::testing::ExitedWithCode(1),
                "^Exiting Demo \\(Failure\\): a{1023}\n$");
}

} // namespace
