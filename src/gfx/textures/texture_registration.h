#pragma once

class asIScriptEngine;
class ScriptEngineHost;

// Registers texture, cubeTexture and volumeTexture with their functions and
// methods, and the sampler functions; records the host on the first run.
void initD3DTexture(asIScriptEngine* engine, ScriptEngineHost& host);
