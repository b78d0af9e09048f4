#include "gfx/textures/texture_registration.h"

#include <angelscript.h>

#include "gfx/textures/render_target_pool.h"
#include "gfx/textures/sampler_functions.h"
#include "gfx/textures/script_handle_behaviours.h"
#include "gfx/textures/texture_create.h"
#include "gfx/textures/texture_fill.h"
#include "gfx/textures/texture_methods.h"
#include "gfx/textures/texture_overlays.h"
#include "log/log_sink.h"
#include "script/registration_tally.h"

namespace {

int global(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    return engine->RegisterGlobalFunction(declaration, function, asCALL_CDECL);
}

int method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    return engine->RegisterObjectMethod("texture", declaration, function, asCALL_CDECL_OBJLAST);
}

}  // namespace

void initD3DTexture(asIScriptEngine* engine, ScriptEngineHost& /*host*/)
{
    RegistrationTally r;
    registerHandleType<TextureHandle>(engine, "texture", "texture &opAssign(const texture &in)", r);
    r += global(engine, "texture createTextureFromFile(string)", asFUNCTION(createTextureFromFile));
    r += global(engine, "texture createTexture(int,int)", asFUNCTION(createTexture));
    r += global(engine, "texture createRenderTarget(int,int)", asFUNCTION(createRenderTarget));
    r += global(engine, "texture createMipmappedRenderTarget(int,int)", asFUNCTION(createMipmappedRenderTarget));
    r += global(engine, "texture getCommonRenderTarget(int,int,int,int)", asFUNCTION(getCommonRenderTarget));
    r += method(engine, "void setCurrent(int)", asFUNCTION(setCurrentTexture));
    r += method(engine, "void removeCurrent(int)", asFUNCTION(removeCurrentTexture));
    r += method(engine, "void fill(string &in,string &in)", asFUNCTION(fillTexture));
    r += method(engine, "void renderToTexture(string &in,string &in)", asFUNCTION(renderToTexture));
    r += method(engine, "void renderOverlay(int,int)", asFUNCTION(renderOverlay));
    r += method(engine, "void renderOverlayForVertexShader(int,int)", asFUNCTION(renderOverlayForVertexShader));
    r += method(engine, "void renderScaledOverlay(float,float,float,float)", asFUNCTION(renderScaledOverlay));
    r += method(engine, "void copyFromBackBuffer()", asFUNCTION(copyFromBackBuffer));
    r += method(engine, "void copyTo(texture& inout)", asFUNCTION(copyTextureTo));
    r += global(engine, "void setSamplerState(int,int)", asFUNCTION(setSamplerState));
    r += global(engine, "void setSamplerLinear(int,int)", asFUNCTION(setSamplerState));
    r += global(engine, "void setSamplerRepeatStyle(int,int)", asFUNCTION(setSamplerRepeatStyle));
    registerHandleType<VolumeTextureHandle>(engine, "volumeTexture",
                                            "volumeTexture &opAssign(const volumeTexture &in)", r);
    registerHandleType<CubeTextureHandle>(engine, "cubeTexture", "cubeTexture &opAssign(const cubeTexture &in)", r);
    r += global(engine, "cubeTexture createCubeTextureFromFile(string)", asFUNCTION(createCubeTextureFromFile));
    r += global(engine, "cubeTexture createCubeTexture(int)", asFUNCTION(createCubeTexture));
    r += global(engine, "volumeTexture createVolumeTextureFromFile(string)", asFUNCTION(createVolumeTextureFromFile));
    r += global(engine, "cubeTexture createCubeRenderTarget(int)", asFUNCTION(createCubeRenderTarget));
    if (r.failed())
        logToSink("QXScript - initD3DTexture failed");
}
