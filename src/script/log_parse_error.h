#pragma once

#include <string>

struct asSMessageInfo;

// Collects the compiler's diagnostics for one build. Each diagnostic is
// formatted "%s (%d, %d) : %s : %s\n" (section, row, column, kind, message),
// handed to the log, and replaces `text`; when it refers to the section
// "section", the offending line of the preprocessed source and a caret
// under the column follow it.
class LogParseError {
public:
    explicit LogParseError(const std::string& source) : source(source) {}

    void write(const char* message);

    // AngelScript message callback (asCALL_CDECL, param = LogParseError*).
    static void messageCallback(const asSMessageInfo* info, void* param);

    const std::string& source;
    std::string text;
};
