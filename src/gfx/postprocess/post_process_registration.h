#pragma once

class asIScriptEngine;
class ScriptEngineHost;

// Registers the postProcess type, executePostProcess and createBlur; a
// failure gives "QXScript - initPostProcess failed".
void initPostProcess(asIScriptEngine* engine, ScriptEngineHost& host);
