#pragma once

#include <string>

class asIScriptEngine;
class ScriptEngineHost;

// Registers the script `string` type (std::string with value semantics):
// the string factory for literals, assignment, +=, the six comparisons,
// concatenation, length(), letter(int), and assignment, += and + with
// double, int, uint and bits. Registers `bits` first, which it formats.
// The results are not checked.
void registerScriptString(asIScriptEngine* engine, ScriptEngineHost& host);

// Number formats of string concatenation: double as "%g" (six significant
// digits, fixed or exponent form), int signed and uint unsigned decimal.
std::string formatScriptNumber(double value);
std::string formatScriptNumber(int value);
std::string formatScriptNumber(unsigned value);

// letter(i): the one-character string at position i, returned in one
// process-wide string that the next call overwrites. A position outside the
// string gives an empty string.
std::string& scriptLetter(const std::string& source, int position);
