// The music functions as scripts see them.

#include "audio/music_registration.h"
#include "support/test_session.h"
#include "audio/music_state.h"
#include "audio/music_test_env.h"
#include "script/script_engine_host.h"
#include "scriptlib/script_string.h"

#include <angelscript.h>

using MusicScript = MusicTest;

namespace {

// A script engine with the string type registered against the host of its own TestSession.
// scriptSession must stay declared before host, because host binds to its member during
// construction.
struct Engine {
    Engine()
    {
        engine = asCreateScriptEngine();
        registerScriptString(engine, host);
    }
    ~Engine() { engine->ShutDownAndRelease(); }

    // Each run discards the previous "music" module, so globals from an earlier script are gone.
    // It returns false on a build error and true only when main finishes.
    bool run(const char* source)
    {
        asIScriptModule* module = engine->GetModule("music", asGM_ALWAYS_CREATE);
        module->AddScriptSection("section", source);
        if (module->Build() < 0)
            return false;
        asIScriptContext* context = engine->CreateContext();
        context->Prepare(module->GetFunctionByDecl("void main()"));
        const int result = context->Execute();
        context->Release();
        return result == asEXECUTION_FINISHED;
    }

    // Reads a float global of the last built module; the name must exist and be a float.
    float global(const char* name)
    {
        asIScriptModule* module = engine->GetModule("music");
        return *static_cast<float*>(module->GetAddressOfGlobalVar(module->GetGlobalVarIndexByName(name)));
    }

    TestSession scriptSession;

    ScriptEngineHost& host = scriptSession.host;
    asIScriptEngine* engine;
};

} // namespace

TEST_F(MusicScript, ScriptsStartSyncReadAndStopTheMusic)
{
    Engine e;
    // Registering the music functions must log nothing.
    initMusic(e.engine, e.host);
    ASSERT_TRUE(logged.empty());
    ASSERT_TRUE(e.run(R"(
        float played = -1;
        float band = -1;
        void main()
        {
            startMusic("song.mod");
            musicSyncChannel(1);
            float elapsed, note, volume;
            played = musicChannelGetinfo(1, elapsed, note, volume);
            band = musicGetSpectrumInfo(0, 4);
            seekMusic(0.5f);
        })"));
    // With no offline mixing yet, both the channel query and the band read 0 inside the script.
    EXPECT_EQ(e.global("played"), 0.0f);
    EXPECT_EQ(e.global("band"), 0.0f);
    EXPECT_NE(currentMusicState().channel, 0u);
    EXPECT_EQ(currentMusicState().syncCount, 1);
    ASSERT_TRUE(e.run("void main() { stopMusic(); }"));
    EXPECT_EQ(currentMusicState().channel, 0u);
    EXPECT_TRUE(logged.empty());
}

TEST_F(MusicScript, RegisteringTwiceReportsTheFamilyOnce)
{
    Engine e;
    initMusic(e.engine, e.host);
    ASSERT_TRUE(logged.empty());
    // A second registration on the same engine logs a single failure line.
    initMusic(e.engine, e.host);
    EXPECT_EQ(logged, std::vector<std::string> {"QXScript - initMusic failed"});
}
