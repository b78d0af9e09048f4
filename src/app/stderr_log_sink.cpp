#include "app/stderr_log_sink.h"

#include <cstdio>
#include <cstring>

#include "log/log_sink.h"

namespace {

void writeLine(const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    std::fwrite(text, 1, length, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

void installStderrLogSink()
{
    logSink = writeLine;
}
