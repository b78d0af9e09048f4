#include "script/script_trace.h"

#include <angelscript.h>

#include "log/log_sink.h"
#include "script/demo_session.h"

void testDebug(int condition, const std::string& message, const std::string& /*scripletName*/, int /*line*/)
{
    if (condition != 0)
        return;
    logToSink(message.c_str());
    DemoSession* session = DemoSession::active();
    if (session != nullptr && session->host.activeContext != nullptr)
        session->host.activeContext->Abort();
}

void testDebug(bool condition, const std::string& message, const std::string& scripletName, int line)
{
    testDebug(condition ? 1 : 0, message, scripletName, line);
}

void traceScriptInit(const std::string& scripletName)
{
    traceScriptName = scripletName;
}

void traceScript(int line)
{
    traceScriptLine = line;
}

void traceScriptEnd()
{
    resetTraceState();
}

namespace {

// Script strings arrive by value; these adapters take them as the engine
// passes them.
void testDebugInt(int condition, std::string message, std::string scripletName, int line)
{
    testDebug(condition, message, scripletName, line);
}

void testDebugBool(bool condition, std::string message, std::string scripletName, int line)
{
    testDebug(condition, message, scripletName, line);
}

void traceScriptInitByValue(std::string scripletName)
{
    traceScriptInit(scripletName);
}

}  // namespace

void registerHostFunctions(asIScriptEngine* engine, ScriptEngineHost& /*host*/)
{
    // Results are not checked: this family reports nothing.
    engine->RegisterGlobalFunction("void testDebug(int,string,string,int)", asFUNCTION(testDebugInt), asCALL_CDECL);
    // Scripts pass a comparison (a bool) as the condition; the language no
    // longer turns it into an int by itself.
    engine->RegisterGlobalFunction("void testDebug(bool,string,string,int)", asFUNCTION(testDebugBool), asCALL_CDECL);
    engine->RegisterGlobalFunction("void traceScriptInit(string)", asFUNCTION(traceScriptInitByValue), asCALL_CDECL);
    engine->RegisterGlobalFunction("void traceScript(int)", asFUNCTION(traceScript), asCALL_CDECL);
    engine->RegisterGlobalFunction("void traceScriptEnd()", asFUNCTION(traceScriptEnd), asCALL_CDECL);
}
