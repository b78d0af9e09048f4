#pragma once

#include <cstdint>
#include <string>

class asIScriptEngine;

// The script type `bits`: an unsigned 32-bit bit pattern that prints in
// lower-case hexadecimal. It converts to and from uint and has the bitwise
// operators.
struct ScriptBits {
    uint32_t value = 0;
};

// Lower-case hexadecimal without prefix ("ff" for 255).
std::string formatBits(ScriptBits bits);

// Registers the type; returns the sum of the failed registration results
// (0 when all succeeded).
int registerScriptBits(asIScriptEngine* engine);
