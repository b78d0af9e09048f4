#include "gfx/postprocess/post_process_registration.h"

#include <angelscript.h>

#include "gfx/postprocess/create_blur.h"
#include "gfx/postprocess/execute_post_process.h"
#include "gfx/textures/script_handle_behaviours.h"
#include "log/log_sink.h"

void initPostProcess(asIScriptEngine* engine, ScriptEngineHost& /*host*/)
{
    RegistrationTally r;
    registerHandleType<PostProcessHandle>(engine, "postProcess", "postProcess &opAssign(const postProcess &in)", r);
    r += engine->RegisterObjectMethod("postProcess", "void executePostProcess(texture &inout,texture &inout,float)",
                                      asFUNCTION(executePostProcess), asCALL_CDECL_OBJLAST);
    r += engine->RegisterGlobalFunction("postProcess createBlur(int,int,double)", asFUNCTION(createBlur),
                                        asCALL_CDECL);
    if (r.failed())
        logToSink("QXScript - initPostProcess failed");
}
