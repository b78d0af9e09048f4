#pragma once

// The process-wide optional log callback. Every log and non-fatal error
// message is handed to it when it is set; when it is null the message is
// dropped.
using LogSinkFunction = void (*)(const char* text);
extern LogSinkFunction logSink;

// Hands text to logSink when one is installed.
void logToSink(const char* text);
