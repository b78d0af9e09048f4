#pragma once

class asIScriptEngine;
class ScriptEngineHost;

// Registers render state, camera, lights and materials on a new engine and
// creates the state stacks on the first run.
void initD3DXVector3(asIScriptEngine* engine, ScriptEngineHost& host);
