#pragma once

#include <string>

struct CompiledScriplet;

// Rewrites a scriplet's source line by line before it is compiled: `extern`
// parameter declarations (with `global`, `import` and `extern enum`),
// QX_ASSERT( lines, @function references and, when traceEnabled, trace
// calls around function bodies. Each extern statement appends one
// ScripletParameter to record.parameters.
//
// On success source holds the rewritten text. On failure errorText holds
// the message and source is unchanged.
bool preprocessScriplet(CompiledScriplet& record, std::string& errorText, bool assertionsEnabled,
                        bool traceEnabled, const std::string& scripletName, std::string& source);
