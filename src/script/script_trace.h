#pragma once

#include <string>

#include "script/trace_state.h"

class asIScriptEngine;
class ScriptEngineHost;

// Assertion check: when condition is 0 the message goes to the log and the
// running entry call of the current host is aborted. The scriplet name and
// the line are passed along by the QX_ASSERT rewrite but not used here.
void testDebug(int condition, const std::string& message, const std::string& scripletName, int line);
void testDebug(bool condition, const std::string& message, const std::string& scripletName, int line);

void traceScriptInit(const std::string& scripletName);
void traceScript(int line);
void traceScriptEnd();

// Registers testDebug (int and bool forms) and the three trace functions.
void registerHostFunctions(asIScriptEngine* engine, ScriptEngineHost& host);
