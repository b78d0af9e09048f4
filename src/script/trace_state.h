#pragma once

#include <string>

// Process-wide trace state: the scriplet whose function runs and the last
// traced line. Idle: empty name, line -1.
extern std::string traceScriptName;
extern int traceScriptLine;

void resetTraceState();
