/*
 * Helpers shared by the script host tests. crlf rewrites line ends, and LogCapture points the
 * global log sink at one file-level vector while it lives. compileOrFail and parameterText wrap
 * the host's compile and parameter lookups.
 */
#include "script_test_support.h"

#include <gtest/gtest.h>

#include "log/log_sink.h"

namespace {
std::vector<std::string> captured;

void captureLine(const char* text)
{
    captured.emplace_back(text);
}
}  // namespace

std::string crlf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

LogCapture::LogCapture()
{
    // The vector is shared by every capture, so starting a capture drops earlier lines.
    captured.clear();
    logSink = &captureLine;
}

LogCapture::~LogCapture()
{
    logSink = nullptr;
}

const std::vector<std::string>& LogCapture::lines() const
{
    return captured;
}

bool LogCapture::contains(std::string_view fragment) const
{
    for (const std::string& line : captured)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

void compileOrFail(ScriptEngineHost& host, const std::string& name, const std::string& source)
{
    std::string error;
    const bool compiled = host.compileScriplet(source, name, error);
    ASSERT_TRUE(compiled) << error;
    ASSERT_EQ(error, "");
}

std::string parameterText(const ScriptEngineHost& host, const std::string& scriplet, const std::string& name)
{
    // This initial text is returned whenever getParameterText does not write to it.
    std::string text = "<missing>";
    host.getParameterText(scriplet, name, text);
    return text;
}
