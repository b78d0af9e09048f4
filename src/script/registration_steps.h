#pragma once

class asIScriptEngine;
class ScriptEngineHost;

// One family of the script interface: makes all its registration calls,
// adds up their results and, when the sum is not 0, hands its one failure
// message to the log.
using ScriptFamilyRegistration = void (*)(asIScriptEngine* engine, ScriptEngineHost& host);

// Registers every family on a new engine in the fixed order; later families
// use the types of earlier ones. Never stops early.
void registerScriptInterface(asIScriptEngine* engine, ScriptEngineHost& host);
