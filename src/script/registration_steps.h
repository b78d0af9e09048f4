#pragma once

class asIScriptEngine;
class ScriptEngineHost;

// One family of the script interface: makes all its registration calls,
// adds up their results and, when the sum is not 0, hands its one failure
// message to the log. The application hands the host its table of
// families; later families use the types of earlier ones.
using ScriptFamilyRegistration = void (*)(asIScriptEngine* engine, ScriptEngineHost& host);
