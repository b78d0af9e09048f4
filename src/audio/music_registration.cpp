/*
 * Exposes the music functions to AngelScript, tallying every registration so that one log line
 * reports any failure.
 */
#include "audio/music_registration.h"

#include "audio/music_playback.h"
#include "audio/music_band_levels.h"
#include "audio/music_syncs.h"
#include "log/log_sink.h"
#include "script/registration_tally.h"

#include <angelscript.h>

void initMusic(asIScriptEngine* engine, ScriptEngineHost&)
{
    RegistrationTally tally;
    // The script declarations mirror the C++ parameters: const references appear as &in and the
    // written float references as &out.
    tally += engine->RegisterGlobalFunction("void startMusic(string &in)", asFUNCTION(startMusic), asCALL_CDECL);
    tally += engine->RegisterGlobalFunction("void stopMusic()", asFUNCTION(stopMusic), asCALL_CDECL);
    tally += engine->RegisterGlobalFunction("void seekMusic(float)", asFUNCTION(seekMusic), asCALL_CDECL);
    tally += engine->RegisterGlobalFunction("void musicSyncChannel(int)", asFUNCTION(musicSyncChannel), asCALL_CDECL);
    tally += engine->RegisterGlobalFunction("int musicChannelGetinfo(int &in,float &out,float &out,float &out)",
        asFUNCTION(musicChannelGetinfo), asCALL_CDECL);
    tally += engine->RegisterGlobalFunction("float musicGetSpectrumInfo(int &in,int &in)",
        asFUNCTION(musicGetSpectrumInfo), asCALL_CDECL);
    // Every registration is attempted before the tally is checked, so several failures still give
    // one log line.
    if (tally.failed())
        logToSink("QXScript - initMusic failed");
}
