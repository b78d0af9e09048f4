#pragma once

class asIScriptEngine;
class ScriptEngineHost;

// Registers the scene, log, time, random, math and string-conversion
// functions (the last family of the script interface) after reseeding the
// random generator from the clock. Any failed registration hands
// "QXScript - initQXScriptUtils failed" to the log sink.
void registerScriptUtils(asIScriptEngine* engine, ScriptEngineHost& host);
