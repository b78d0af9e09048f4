#include <gtest/gtest.h>

#include "app/stderr_log_sink.h"
#include "log/log_sink.h"

namespace {

TEST(StderrLogSinkTest, WritesEachMessageAsOneLine)
{
    installStderrLogSink();
    ::testing::internal::CaptureStderr();
    logToSink("first message");
    logToSink("compile error (3, 1) : ERR : x\n");
    logToSink("");
    const std::string written = ::testing::internal::GetCapturedStderr();
    logSink = nullptr;
    EXPECT_EQ(written, "first message\ncompile error (3, 1) : ERR : x\n\n");
}

} // namespace
