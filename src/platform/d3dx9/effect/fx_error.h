#pragma once
// An effect compile diagnostic: the line (1-based, 0 when none applies) and
// a message; format() gives "line N: message" as the effect reports it.

#include <string>

namespace qxfx {

struct FxError {
    int line = 0;
    std::string message;

    std::string format() const
    {
        return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
    }
};

}  // namespace qxfx
