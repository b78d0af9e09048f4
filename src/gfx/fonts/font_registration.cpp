#include "gfx/fonts/font_registration.h"

#include <angelscript.h>

#include "gfx/fonts/font_cache.h"
#include "gfx/fonts/font_drawing.h"
#include "gfx/textures/script_handle_behaviours.h"
#include "log/log_sink.h"
#include "script/registration_tally.h"

namespace {

int method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    return engine->RegisterObjectMethod("font", declaration, function, asCALL_CDECL_OBJLAST);
}

}  // namespace

void initD3DFont(asIScriptEngine* engine, ScriptEngineHost& /*host*/)
{
    RegistrationTally r;
    r += engine->RegisterObjectType("font", sizeof(FontHandle), asOBJ_VALUE | asOBJ_APP_CLASS_CDAK);
    r += engine->RegisterObjectBehaviour("font", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructHandle<FontHandle>),
                                         asCALL_CDECL_OBJLAST);
    r += method(engine, "font &opAssign(const font &in)", asFUNCTION(assignHandle<FontHandle>));
    r += engine->RegisterObjectBehaviour("font", asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructHandle<FontHandle>),
                                         asCALL_CDECL_OBJLAST);
    r += method(engine, "void drawCharacter(vector3 &in,float,string &in)", asFUNCTION(drawCharacter));
    r += method(engine, "void drawString(vector3 &in,float,string &in)", asFUNCTION(drawString));
    r += method(engine, "void drawStringCircle(vector3 &in,float,float,float,string &in)",
                asFUNCTION(drawStringCircle));
    r += engine->RegisterGlobalFunction("font createFontFromFile(string)", asFUNCTION(createFontFromFile),
                                        asCALL_CDECL);
    if (r.failed())
        logToSink("QXScript - initD3DFont failed");
}
