#pragma once

class asIScriptEngine;
class ScriptEngineHost;

// Registers the `font` type with its draw methods, and createFontFromFile.
void initD3DFont(asIScriptEngine* engine, ScriptEngineHost& host);
