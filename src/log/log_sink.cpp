#include "log/log_sink.h"

LogSinkFunction logSink = nullptr;

void logToSink(const char* text)
{
    if (logSink != nullptr && text != nullptr)
        logSink(text);
}
