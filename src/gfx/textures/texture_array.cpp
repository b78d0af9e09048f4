#include "gfx/textures/texture_array.h"

#include <angelscript.h>

#include <new>

#include "gfx/textures/script_handle_behaviours.h"
#include "log/log_sink.h"
#include "script/registration_tally.h"

namespace {

bool inside(int index, const TextureArray* array)
{
    return index >= 0 && size_t(index) < array->size();
}

}  // namespace

void constructTextureArray(TextureArray* array)
{
    new (array) TextureArray();
}

void constructTextureArrayOfSize(int count, TextureArray* array)
{
    new (array) TextureArray(count > 0 ? size_t(count) : 0);
}

void setArrayTexture(int index, const TextureHandle& texture, TextureArray* array)
{
    if (inside(index, array))
        (*array)[size_t(index)] = texture;
}

void getArrayTexture(int index, TextureHandle& texture, TextureArray* array)
{
    if (inside(index, array))
        texture = (*array)[size_t(index)];
}

void initArrays(asIScriptEngine* engine, ScriptEngineHost&)
{
    RegistrationTally r;
    r += engine->RegisterObjectType("arrayTexture", sizeof(TextureArray), asOBJ_VALUE | asOBJ_APP_CLASS_CDAK);
    r += engine->RegisterObjectBehaviour("arrayTexture", asBEHAVE_CONSTRUCT, "void f()",
                                         asFUNCTION(constructTextureArray), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectBehaviour("arrayTexture", asBEHAVE_CONSTRUCT, "void f(int)",
                                         asFUNCTION(constructTextureArrayOfSize), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("arrayTexture", "arrayTexture &opAssign(const arrayTexture &in)",
                                      asFUNCTION(assignHandle<TextureArray>), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("arrayTexture", "void set(int,texture)", asFUNCTION(setArrayTexture),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectBehaviour("arrayTexture", asBEHAVE_DESTRUCT, "void f()",
                                         asFUNCTION(destructHandle<TextureArray>), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("arrayTexture", "void get(int,texture &out)", asFUNCTION(getArrayTexture),
                                      asCALL_CDECL_OBJLAST);
    if (r.failed())
        logToSink("QXScrip - initArrays failed");
}
