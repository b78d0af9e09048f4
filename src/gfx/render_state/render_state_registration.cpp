/*
 * Registers the render-state script API on a new AngelScript engine. It first makes sure the
 * active session has its state stacks, then registers global functions, the value types light and
 * material with their properties, constructors and methods, and the texture, blend, draw, camera
 * and stack functions. Every return code is added to one RegistrationTally, registration carries
 * on past a failure, and a single log line reports if any step failed.
 */
#include "gfx/render_state/render_state_registration.h"

#include <angelscript.h>

#include <cstddef>

#include "gfx/render_state/camera.h"
#include "gfx/render_state/device_functions.h"
#include "gfx/render_state/draw_ops.h"
#include "gfx/render_state/frame_settings.h"
#include "gfx/render_state/script_light.h"
#include "gfx/render_state/script_material.h"
#include "gfx/render_state/state_stacks.h"
#include "gfx/render_state/texture_blend_ops.h"
#include "log/log_sink.h"
#include "script/registration_tally.h"

namespace {

// All globals use asCALL_CDECL, so each bound function must be a free function whose parameters
// match the declaration string.
int global(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    return engine->RegisterGlobalFunction(declaration, function, asCALL_CDECL);
}

void registerLight(asIScriptEngine* engine, RegistrationTally& r)
{
    // A POD value type sized as the whole ScriptLight (112 bytes), so scripts copy it by bytes,
    // and its storage includes boundIndex and enabled, which are not exposed as properties.
    r += engine->RegisterObjectType("light", sizeof(ScriptLight), asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS);
    // asCALL_CDECL_OBJLAST passes the object pointer as the last argument, matching
    // constructLight(ScriptLight*); the light and material methods registered later use the same
    // convention.
    r += engine->RegisterObjectBehaviour("light", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructLight),
                                         asCALL_CDECL_OBJLAST);
    // Offsets are taken in D3DLIGHT9, which also holds for ScriptLight because light is the first
    // member of a standard-layout struct and so starts at offset 0.
    struct Property {
        const char* declaration;
        size_t offset;
    };
    // Each script type named here must match the size and layout of the D3DLIGHT9 field at that
    // offset, or script reads and writes land on the wrong bytes.
    const Property properties[] = {
        {"int type", offsetof(D3DLIGHT9, Type)},
        {"color diffuse", offsetof(D3DLIGHT9, Diffuse)},
        {"color specular", offsetof(D3DLIGHT9, Specular)},
        {"color ambient", offsetof(D3DLIGHT9, Ambient)},
        {"vector3 position", offsetof(D3DLIGHT9, Position)},
        {"vector3 direction", offsetof(D3DLIGHT9, Direction)},
        {"float range", offsetof(D3DLIGHT9, Range)},
        {"float falloff", offsetof(D3DLIGHT9, Falloff)},
        {"float attenuation0", offsetof(D3DLIGHT9, Attenuation0)},
        {"float attenuation1", offsetof(D3DLIGHT9, Attenuation1)},
        {"float attenuation2", offsetof(D3DLIGHT9, Attenuation2)},
        {"float theta", offsetof(D3DLIGHT9, Theta)},
        {"float phi", offsetof(D3DLIGHT9, Phi)},
    };
    for (const Property& property : properties)
        r += engine->RegisterObjectProperty("light", property.declaration, int(property.offset));
}

void registerMaterial(asIScriptEngine* engine, RegistrationTally& r)
{
    // The script material is the D3DMATERIAL9 record itself (68 bytes), so field offsets need no
    // adjustment.
    r += engine->RegisterObjectType("material", sizeof(D3DMATERIAL9), asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS);
    r += engine->RegisterObjectBehaviour("material", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructMaterial),
                                         asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectProperty("material", "color diffuse", offsetof(D3DMATERIAL9, Diffuse));
    r += engine->RegisterObjectProperty("material", "color ambient", offsetof(D3DMATERIAL9, Ambient));
    r += engine->RegisterObjectProperty("material", "color specular", offsetof(D3DMATERIAL9, Specular));
    r += engine->RegisterObjectProperty("material", "color emissive", offsetof(D3DMATERIAL9, Emissive));
    r += engine->RegisterObjectProperty("material", "float power", offsetof(D3DMATERIAL9, Power));
}

}  // namespace

void initD3DXVector3(asIScriptEngine* engine, ScriptEngineHost&)
{
    // Runs before any registration so the stacks exist before a script can call a tracked
    // function. It creates them only when the session has none, so a new engine in the same
    // session keeps the existing stacks and their journal.
    createDeviceStates();
    RegistrationTally r;
    r += global(engine, "void getWorldMatrix(matrix4 &out)", asFUNCTION(getWorldMatrix));
    r += global(engine, "void getViewMatrix(matrix4 &out)", asFUNCTION(getViewMatrix));
    r += global(engine, "void getProjectionMatrix(matrix4 &out)", asFUNCTION(getProjectionMatrix));
    r += global(engine, "void setWorldMatrix(matrix4 &in)", asFUNCTION(setWorldMatrix));
    // "color &in" passes by reference, matching the const D3DXCOLOR& parameters. The types color,
    // matrix4 and vector3 must already be registered on the engine, or these declarations fail.
    r += global(engine, "void setClearColor(color &in)", asFUNCTION(setClearColor));
    r += global(engine, "void clearZBuffer()", asFUNCTION(clearZBuffer));
    r += global(engine, "void DXbeginScene()", asFUNCTION(DXbeginScene));
    r += global(engine, "void DXendScene()", asFUNCTION(DXendScene));
    r += global(engine, "void clearColorBuffer(color &in)", asFUNCTION(clearColorBuffer));
    r += global(engine, "void clearAllBuffers(color &in)", asFUNCTION(clearAllBuffers));
    r += global(engine, "void setTextureMatrix(int,matrix4 &in)", asFUNCTION(setTextureMatrix));
    r += global(engine, "void enableTextureMatrix(int,int)", asFUNCTION(enableTextureMatrix));
    r += global(engine, "void enableLight(int,int)", asFUNCTION(enableLight));
    r += global(engine, "void setGlobalAmbient(color &in)", asFUNCTION(setGlobalAmbient));
    r += global(engine, "void setSpecularEnabled(int)", asFUNCTION(setSpecularEnabled));
    // The light type and its properties must exist before its methods are registered, so this call
    // comes before bind and enable.
    registerLight(engine, r);
    // bind(int) maps to bindLight(int, ScriptLight*): the script argument comes first and the
    // object last.
    r += engine->RegisterObjectMethod("light", "void bind(int)", asFUNCTION(bindLight), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("light", "void enable(int)", asFUNCTION(enableBoundLight), asCALL_CDECL_OBJLAST);
    // Likewise, material is registered before its setCurrent method.
    registerMaterial(engine, r);
    r += engine->RegisterObjectMethod("material", "void setCurrent(int)", asFUNCTION(setCurrentMaterial),
                                      asCALL_CDECL_OBJLAST);
    r += global(engine, "void textureOp_null()", asFUNCTION(textureOp_null));
    r += global(engine, "void textureOp_stdLighting()", asFUNCTION(textureOp_stdLighting));
    r += global(engine, "void textureOp_modulate(int,float)", asFUNCTION(textureOp_modulate));
    r += global(engine, "void textureOp_customColorStage(int,int,int,int,int)",
                asFUNCTION(textureOp_customColorStage));
    r += global(engine, "void textureOp_customAlphaStage(int,int,int,int)", asFUNCTION(textureOp_customAlphaStage));
    r += global(engine, "void blendOp_colorBurn()", asFUNCTION(blendOp_colorBurn));
    r += global(engine, "void blendOp_2stageModulateAlpha()", asFUNCTION(blendOp_2stageModulateAlpha));
    r += global(engine, "void blendOp_null()", asFUNCTION(blendOp_null));
    r += global(engine, "void blendOp_additiveBlending()", asFUNCTION(blendOp_additiveBlending));
    r += global(engine, "void blendOp_additiveBlendingFactor(float)", asFUNCTION(blendOp_additiveBlendingFactor));
    r += global(engine, "void blendOp_blend(float)", asFUNCTION(blendOp_blend));
    r += global(engine, "void blendOp_alphaDecal(float)", asFUNCTION(blendOp_alphaDecal));
    r += global(engine, "void drawOp_enableZ(int)", asFUNCTION(drawOp_enableZ));
    r += global(engine, "void drawOp_enableZwrite(int)", asFUNCTION(drawOp_enableZwrite));
    r += global(engine, "void drawOp_CCWCull()", asFUNCTION(drawOp_CCWCull));
    r += global(engine, "void drawOp_CWCull()", asFUNCTION(drawOp_CWCull));
    r += global(engine, "void drawOp_noCull()", asFUNCTION(drawOp_noCull));
    r += global(engine, "void drawOp_setWireframe(int)", asFUNCTION(drawOp_setWireframe));
    r += global(engine, "void enableFog(color &in,float &in,float &in)", asFUNCTION(enableFog));
    r += global(engine, "void disableFog()", asFUNCTION(disableFog));
    r += global(engine, "vector3 getCameraPos()", asFUNCTION(getCameraPos));
    r += global(engine, "vector3 getCameraTarget()", asFUNCTION(getCameraTarget));
    r += global(engine, "vector3 getCameraUp()", asFUNCTION(getCameraUp));
    r += global(engine, "matrix4 getCameraViewMatrix()", asFUNCTION(getCameraViewMatrix));
    r += global(engine, "matrix4 getCameraProjMatrix()", asFUNCTION(getCameraProjMatrix));
    r += global(engine, "int getScreenWidth()", asFUNCTION(getScreenWidth));
    r += global(engine, "int getScreenHeight()", asFUNCTION(getScreenHeight));
    r += global(engine, "void setCameraPos(vector3 &in)", asFUNCTION(setCameraPos));
    r += global(engine, "void setCameraTarget(vector3 &in)", asFUNCTION(setCameraTarget));
    r += global(engine, "void setCameraUp(vector3 &in)", asFUNCTION(setCameraUp));
    // No script function here pushes or pops the light bits; only DeviceStates::pushAll and popAll
    // do.
    r += global(engine, "void pushRenderState()", asFUNCTION(pushRenderState));
    r += global(engine, "void popRenderState()", asFUNCTION(popRenderState));
    r += global(engine, "void pushTextureStageState(int)", asFUNCTION(pushTextureStageState));
    r += global(engine, "void popTextureStageState(int)", asFUNCTION(popTextureStageState));
    // After a failure the engine stays partly registered, and only this one line is logged.
    if (r.failed())
        logToSink("QXScript - initD3DXVector3 failed");
}
