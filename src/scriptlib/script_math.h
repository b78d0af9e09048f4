#pragma once
// The math family of the script interface: vector3, quaternion, color,
// matrix4, matrixStack and vectorN.

class asIScriptEngine;
class ScriptEngineHost;

// Registers the whole family in its fixed order (the string type must be
// registered already). Returns the sum of the failed registration results,
// 0 when every call succeeded; a failure also goes to the log as
// "QXScrip - initD3DXVector3 failed".
int initD3DXVector3(asIScriptEngine* engine);

// The family's entry in the host's registration table.
void registerScriptMath(asIScriptEngine* engine, ScriptEngineHost& host);
