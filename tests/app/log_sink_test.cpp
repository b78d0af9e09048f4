#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/device_creation.h"
#include "app/stderr_log_sink.h"
#include "platform/d3d9/messages.h"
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

TEST(StderrLogSinkTest, TheGraphicsLayersMessagesGoToTheLog)
{
    std::vector<std::string> lines;
    static std::vector<std::string>* seen = nullptr;
    seen = &lines;
    logSink = [](const char* text) { seen->emplace_back(text); };
    routeGraphicsMessagesToLog();
    qxd3d9::reportMessage("d3d9: vertexshader#1 failed to compile");
    logSink = nullptr;
    qxd3d9::setMessageHandler(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"d3d9: vertexshader#1 failed to compile"});
}

} // namespace
