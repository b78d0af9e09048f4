#pragma once

class asIScriptEngine;
class ScriptEngineHost;

// Registers the music functions (startMusic, stopMusic, seekMusic,
// musicSyncChannel, musicChannelGetinfo, musicGetSpectrumInfo) on a new
// engine; the string type must be registered already. A failed registration
// gives "QXScript - initMusic failed" through the log sink.
void initMusic(asIScriptEngine* engine, ScriptEngineHost& host);
