#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/script_engine_host.h"

// Source text with every LF turned into CR LF, as scriplet files are written.
std::string crlf(std::string_view text);

// Collects everything handed to the log while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const;
    bool contains(std::string_view fragment) const;
};

// Compiles a scriplet and fails the running test with the error text when
// it does not compile.
void compileOrFail(ScriptEngineHost& host, const std::string& name, const std::string& source);

// The text of a parameter, or "<missing>".
std::string parameterText(const ScriptEngineHost& host, const std::string& scriplet, const std::string& name);
