// The render-state script functions on the recording device: what each set-up
// sends, and what push and pop undo.
#include <cstring>
#include <functional>

#include "gfx/render_state/camera.h"
#include "gfx/render_state/device_functions.h"
#include "gfx/render_state/draw_ops.h"
#include "gfx/render_state_fixture.h"
#include "gfx/render_state/script_light.h"
#include "gfx/render_state/script_material.h"
#include "gfx/render_state/texture_blend_ops.h"

namespace {

using RenderStateTest = RenderStateFixture;
using Lines = std::vector<std::string>;

// Formats a render-state set the way the recording log prints it, so whole lines can be compared:
// rs("D3DRS_CULLMODE", 1) gives "SetRenderState(D3DRS_CULLMODE, 1)".
std::string rs(const char* state, DWORD value)
{
    return std::string("SetRenderState(") + state + ", " + std::to_string(value) + ")";
}

// Formats a texture-stage-state set with its stage first: tss(0, "D3DTSS_COLOROP", 2) gives
// "SetTextureStageState(0, D3DTSS_COLOROP, 2)".
std::string tss(int stage, const char* state, DWORD value)
{
    return "SetTextureStageState(" + std::to_string(stage) + ", " + state + ", " + std::to_string(value) + ")";
}

}  // namespace

// The pop replays the two cull changes in reverse order: first the value before the clockwise cull
// (none), then the value saved at the push. Clearing the log just before the pop leaves only the
// calls the pop makes.
TEST_F(RenderStateTest, PopResendsEachChangeNewestFirst)
{
    DWORD before = renderState(D3DRS_CULLMODE);
    pushRenderState();
    drawOp_noCull();
    drawOp_CWCull();
    recorder->log().clear();
    popRenderState();
    EXPECT_EQ(stateSets(), (Lines{rs("D3DRS_CULLMODE", D3DCULL_NONE), rs("D3DRS_CULLMODE", before)}));
    EXPECT_EQ(renderState(D3DRS_CULLMODE), before);
}

// Wireframe and fog changes made after the push are still set after the pop, while ZENABLE,
// changed in the same span, goes back to its earlier value.
TEST_F(RenderStateTest, WireframeAndFogAreNotUndoneByPop)
{
    pushAllDeviceStates();
    drawOp_setWireframe(1);
    enableFog(D3DXCOLOR(1.0f, 0.5f, 0.0f, 1.0f), 2.0f, 10.0f);
    drawOp_enableZ(0);
    popAllDeviceStates();
    EXPECT_EQ(renderState(D3DRS_FILLMODE), DWORD(D3DFILL_WIREFRAME));
    // The values are read as raw DWORDs: the fog start and end hold the bit patterns of the floats
    // 2.0 and 10.0 passed to enableFog, and the fog colour packs (1, 0.5, 0, 1) with 0.5 giving
    // 0x7F.
    EXPECT_EQ(renderState(D3DRS_SLOPESCALEDEPTHBIAS), 0xBF19999Au);
    EXPECT_EQ(renderState(D3DRS_FOGENABLE), DWORD(TRUE));
    EXPECT_EQ(renderState(D3DRS_FOGCOLOR), 0xFFFF7F00u);
    EXPECT_EQ(renderState(D3DRS_FOGTABLEMODE), DWORD(D3DFOG_LINEAR));
    EXPECT_EQ(renderState(D3DRS_FOGSTART), 0x40000000u);
    EXPECT_EQ(renderState(D3DRS_FOGEND), 0x41200000u);
    EXPECT_EQ(renderState(D3DRS_ZENABLE), DWORD(D3DZB_TRUE)) << "tracked states are undone";

    // Turning wireframe off also returns the slope-scale depth bias to 0.
    drawOp_setWireframe(0);
    disableFog();
    EXPECT_EQ(renderState(D3DRS_FILLMODE), DWORD(D3DFILL_SOLID));
    EXPECT_EQ(renderState(D3DRS_SLOPESCALEDEPTHBIAS), 0u);
    EXPECT_EQ(renderState(D3DRS_FOGENABLE), DWORD(FALSE));
}

// Each case clears the log first, so its list must be exactly the state sets its call sends, in
// order and with nothing else.
TEST_F(RenderStateTest, SetUpFunctionsSendExactlyTheirStates)
{
    struct Case {
        const char* name;
        std::function<void()> call;
        Lines expected;
    } cases[] = {
        {"textureOp_null", textureOp_null,
         {tss(0, "D3DTSS_COLOROP", 2), tss(0, "D3DTSS_COLORARG1", 2), tss(0, "D3DTSS_ALPHAOP", 2),
          tss(0, "D3DTSS_ALPHAARG1", 2), tss(0, "D3DTSS_RESULTARG", 1)}},
        {"textureOp_stdLighting", textureOp_stdLighting,
         {tss(0, "D3DTSS_COLOROP", 4), tss(0, "D3DTSS_COLORARG1", 2), tss(0, "D3DTSS_COLORARG2", 0),
          tss(0, "D3DTSS_ALPHAOP", 2), tss(0, "D3DTSS_ALPHAARG1", 2), tss(0, "D3DTSS_RESULTARG", 1),
          rs("D3DRS_NORMALIZENORMALS", 1)}},
        {"textureOp_modulate(3, 0.5)", [] { textureOp_modulate(3, 0.5f); },
         {tss(0, "D3DTSS_COLOROP", 6), tss(0, "D3DTSS_COLORARG1", 2), tss(0, "D3DTSS_COLORARG2", 3),
          rs("D3DRS_ALPHABLENDENABLE", 1), rs("D3DRS_SRCBLEND", 5), rs("D3DRS_DESTBLEND", 6),
          rs("D3DRS_TEXTUREFACTOR", 0x7F7F7F7F)}},
        {"textureOp_modulate(7, 1.0)", [] { textureOp_modulate(7, 1.0f); },
         {tss(0, "D3DTSS_COLOROP", 4), tss(0, "D3DTSS_COLORARG1", 2), tss(0, "D3DTSS_COLORARG2", 3),
          rs("D3DRS_ALPHABLENDENABLE", 1), rs("D3DRS_SRCBLEND", 5), rs("D3DRS_DESTBLEND", 6),
          rs("D3DRS_TEXTUREFACTOR", 0xFFFFFFFF)}},
        {"textureOp_customColorStage", [] { textureOp_customColorStage(1, 7, 2, 1, 5); },
         {tss(1, "D3DTSS_COLOROP", 7), tss(1, "D3DTSS_COLORARG1", 2), tss(1, "D3DTSS_COLORARG2", 1),
          tss(1, "D3DTSS_RESULTARG", 5), tss(1, "D3DTSS_TEXCOORDINDEX", 0), tss(0, "D3DTSS_ALPHAOP", 2),
          tss(0, "D3DTSS_ALPHAARG1", 2), tss(1, "D3DTSS_ALPHAOP", 1), tss(2, "D3DTSS_COLOROP", 1),
          tss(2, "D3DTSS_ALPHAOP", 1)}},
        {"textureOp_customAlphaStage", [] { textureOp_customAlphaStage(3, 4, 2, 0); },
         {tss(3, "D3DTSS_ALPHAOP", 4), tss(3, "D3DTSS_ALPHAARG1", 2), tss(3, "D3DTSS_ALPHAARG2", 0)}},
        {"blendOp_colorBurn", blendOp_colorBurn,
         {rs("D3DRS_SRCBLEND", 1), rs("D3DRS_DESTBLEND", 3), rs("D3DRS_ALPHABLENDENABLE", 1)}},
        {"blendOp_2stageModulateAlpha", blendOp_2stageModulateAlpha,
         {tss(0, "D3DTSS_COLOROP", 2), tss(0, "D3DTSS_COLORARG1", 2), tss(0, "D3DTSS_ALPHAOP", 2),
          tss(0, "D3DTSS_ALPHAARG1", 2), tss(0, "D3DTSS_RESULTARG", 5), tss(1, "D3DTSS_COLOROP", 3),
          tss(1, "D3DTSS_COLORARG2", 5), tss(1, "D3DTSS_ALPHAOP", 2), tss(1, "D3DTSS_ALPHAARG1", 2),
          rs("D3DRS_ALPHABLENDENABLE", 1), rs("D3DRS_SRCBLEND", 5), rs("D3DRS_DESTBLEND", 6),
          tss(0, "D3DTSS_TEXCOORDINDEX", 0), tss(1, "D3DTSS_TEXCOORDINDEX", 0)}},
        {"blendOp_null", blendOp_null,
         {rs("D3DRS_SRCBLEND", 2), rs("D3DRS_DESTBLEND", 2), rs("D3DRS_ALPHABLENDENABLE", 0),
          tss(0, "D3DTSS_ALPHAOP", 2), tss(0, "D3DTSS_ALPHAARG1", 2), tss(0, "D3DTSS_RESULTARG", 1)}},
        {"blendOp_additiveBlending", blendOp_additiveBlending,
         {rs("D3DRS_SRCBLEND", 2), rs("D3DRS_DESTBLEND", 2), rs("D3DRS_ALPHABLENDENABLE", 1)}},
        {"blendOp_additiveBlendingFactor(0.5)", [] { blendOp_additiveBlendingFactor(0.5f); },
         {rs("D3DRS_SRCBLEND", 5), rs("D3DRS_DESTBLEND", 2), rs("D3DRS_ALPHABLENDENABLE", 1),
          rs("D3DRS_TEXTUREFACTOR", 0x7F000000), tss(0, "D3DTSS_COLOROP", 2), tss(0, "D3DTSS_COLORARG1", 2),
          tss(0, "D3DTSS_ALPHAOP", 2), tss(0, "D3DTSS_ALPHAARG1", 3), tss(0, "D3DTSS_RESULTARG", 1)}},
        {"blendOp_blend(0.25)", [] { blendOp_blend(0.25f); },
         {rs("D3DRS_ALPHABLENDENABLE", 1), rs("D3DRS_SRCBLEND", 5), rs("D3DRS_DESTBLEND", 6),
          rs("D3DRS_TEXTUREFACTOR", 0x3F000000), tss(0, "D3DTSS_ALPHAOP", 2), tss(0, "D3DTSS_ALPHAARG1", 3),
          tss(0, "D3DTSS_RESULTARG", 1)}},
        {"blendOp_alphaDecal", [] { blendOp_alphaDecal(0.9f); },
         {rs("D3DRS_SRCBLEND", 5), rs("D3DRS_DESTBLEND", 6), rs("D3DRS_ALPHABLENDENABLE", 1)}},
        {"drawOp_enableZ / Zwrite", [] { drawOp_enableZ(5); drawOp_enableZwrite(0); },
         {rs("D3DRS_ZENABLE", 1), rs("D3DRS_ZWRITEENABLE", 0)}},
        {"culls", [] { drawOp_CCWCull(); drawOp_CWCull(); drawOp_noCull(); },
         {rs("D3DRS_CULLMODE", 3), rs("D3DRS_CULLMODE", 2), rs("D3DRS_CULLMODE", 1)}},
        {"enableTextureMatrix", [] { enableTextureMatrix(2, 1); enableTextureMatrix(2, 0); },
         {tss(2, "D3DTSS_TEXTURETRANSFORMFLAGS", 3), tss(2, "D3DTSS_TEXTURETRANSFORMFLAGS", 0)}},
        {"setSpecularEnabled", [] { setSpecularEnabled(2); }, {rs("D3DRS_SPECULARENABLE", 1)}},
        {"setGlobalAmbient", [] { setGlobalAmbient(D3DXCOLOR(1.0f, 0.5f, 0.0f, 0.25f)); },
         {rs("D3DRS_AMBIENT", 0x3FFF7F00), rs("D3DRS_LIGHTING", 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->log().clear();
        // The cases run one after another on the same device with no pop between them.
        // blendOp_additiveBlending is still expected to send SRCBLEND and DESTBLEND 2 right after
        // blendOp_null set them to 2, so an unchanged value is sent again.
        c.call();
        EXPECT_EQ(stateSets(), c.expected);
    }
}

// SRCBLEND, TEXTUREFACTOR and the stage 1 COLOROP are read before the push, and each must have the
// same value again after two set-ups and the pop.
TEST_F(RenderStateTest, EverySetUpIsUndoneByThePopAroundIt)
{
    DWORD srcBlend = renderState(D3DRS_SRCBLEND), factor = renderState(D3DRS_TEXTUREFACTOR);
    DWORD colorOp = 0;
    recorder->GetTextureStageState(1, D3DTSS_COLOROP, &colorOp);
    pushAllDeviceStates();
    blendOp_2stageModulateAlpha();
    blendOp_blend(0.25f);
    popAllDeviceStates();
    EXPECT_EQ(renderState(D3DRS_SRCBLEND), srcBlend);
    EXPECT_EQ(renderState(D3DRS_TEXTUREFACTOR), factor);
    DWORD after = 0;
    recorder->GetTextureStageState(1, D3DTSS_COLOROP, &after);
    EXPECT_EQ(after, colorOp);
}

// Once the single push is popped and the creation mark after it, every call below must send
// nothing. The front() in the message is only evaluated when the log is not empty.
TEST_F(RenderStateTest, OutOfRangeStagesLightsAndSurplusPopsDoNothing)
{
    pushRenderState();
    popRenderState();
    popRenderState();  // the creation mark
    recorder->log().clear();
    popRenderState();
    popTextureStageState(0);
    popTextureStageState(0);
    popTextureStageState(0);
    // Each stage or light index from here on is one its function turns down, as the empty log
    // shows; stage 3 and lights 2 and 5 are taken elsewhere in these tests.
    pushTextureStageState(4);
    popTextureStageState(-1);
    enableTextureMatrix(4, 1);
    textureOp_customColorStage(7, 4, 2, 0, 1);
    textureOp_customAlphaStage(-2, 4, 2, 0);
    setTextureMatrix(8, D3DXMATRIX());
    enableLight(8, 1);
    enableLight(-1, 1);
    ScriptLight light;
    constructLight(&light);
    bindLight(8, &light);
    enableBoundLight(1, &light);  // never bound: only the flag is kept
    EXPECT_TRUE(recorder->log().calls().empty()) << recorder->log().lines().front();
    // Enabling an unbound light keeps the flag in the script light but leaves boundIndex at -1.
    EXPECT_EQ(light.enabled, 1);
    EXPECT_EQ(light.boundIndex, -1);
}

// A constructed light is an unbound point light with zero diffuse and range. Binding it to index 2
// inside a push enables it, stores it, turns lighting on and sets bit 2 in the stack's light mask.
TEST_F(RenderStateTest, LightsBindEnableAndFollowTheLightStack)
{
    ScriptLight light;
    constructLight(&light);
    EXPECT_EQ(light.light.Type, D3DLIGHT_POINT);
    EXPECT_EQ(light.light.Diffuse.r, 0.0f);
    EXPECT_EQ(light.light.Range, 0.0f);
    EXPECT_EQ(light.boundIndex, -1);
    light.light.Diffuse.g = 1.0f;

    pushAllDeviceStates();
    bindLight(2, &light);
    EXPECT_EQ(recorder->log().linesOf("LightEnable"), (Lines{"LightEnable(2, 1)"}));
    // The fixture cleared the log, so index 1 is the second call the bind made.
    EXPECT_EQ(recorder->log().calls()[1].name, "SetLight");
    EXPECT_EQ(stateSets(), (Lines{rs("D3DRS_LIGHTING", 1)}));
    D3DLIGHT9 stored{};
    recorder->GetLight(2, &stored);
    EXPECT_EQ(stored.Diffuse.g, 1.0f);
    EXPECT_EQ(currentDeviceStates()->lights.bits(), 0x04);

    recorder->log().clear();
    // Disabling the bound light sends LightEnable for its bound index 2, and enabling 5 then
    // leaves only bit 5 (0x20) in the mask.
    enableBoundLight(0, &light);
    enableLight(5, 1);
    EXPECT_EQ(recorder->log().linesOf("LightEnable"), (Lines{"LightEnable(2, 0)", "LightEnable(5, 1)"}));
    EXPECT_EQ(currentDeviceStates()->lights.bits(), 0x20);

    recorder->log().clear();
    // The pop returns to the copy saved by the sync in the fixture's set-up, in which every light
    // is off, so each of the eight indices is sent disabled.
    popAllDeviceStates();
    // The copy left after the pop is the one saved by the sync: all lights off.
    Lines expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back("LightEnable(" + std::to_string(i) + ", 0)");
    EXPECT_EQ(recorder->log().linesOf("LightEnable"), expected);
}

TEST_F(RenderStateTest, DirectDeviceFunctionsSendTheirValues)
{
    clearColorBuffer(D3DXCOLOR(1.0f, 0.5f, 0.0f, 0.0f));
    clearAllBuffers(D3DXCOLOR(0.0f, 0.0f, 1.0f, 1.0f));
    clearZBuffer();
    // The flags are D3DCLEAR_TARGET (0x1), TARGET | ZBUFFER (0x3) and ZBUFFER (0x2), with depth 1.
    // The first colour has alpha 0 yet is sent as 0xff.., and the depth-only clear sends white.
    EXPECT_EQ(recorder->log().linesOf("Clear"),
              (Lines{"Clear(0, null, 0x1, 0xffff7f00, 1, 0)", "Clear(0, null, 0x3, 0xff0000ff, 1, 0)",
                     "Clear(0, null, 0x2, 0xffffffff, 1, 0)"}));

    D3DXMATRIX matrix;
    // In the D3DX row-major translation, _42 holds the y offset 2 and _43 the z offset 3. The
    // texture matrix for index 5 is read back from D3DTS_TEXTURE0 + 5.
    D3DXMatrixTranslation(&matrix, 1.0f, 2.0f, 3.0f);
    setTextureMatrix(5, matrix);
    setWorldMatrix(matrix);
    D3DXMATRIX read;
    getWorldMatrix(read);
    EXPECT_EQ(read._42, 2.0f);
    D3DMATRIX texture5{};
    recorder->GetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + 5), &texture5);
    EXPECT_EQ(texture5._43, 3.0f);

    D3DMATERIAL9 material;
    constructMaterial(&material);
    material.Power = 8.0f;
    setCurrentMaterial(1, &material);
    setCurrentMaterial(0, &material);
    D3DMATERIAL9 current{};
    recorder->GetMaterial(&current);
    EXPECT_EQ(current.Power, 8.0f) << "a material-less call leaves the device's material";
}

// Resetting the camera gives position (10,10,10) and up (0,1,0). Each setter rebuilds the view and
// sends it, hence two SetTransform calls. The last view must be bit for bit the LookAtLH from the
// new position to the target, both on the device and in currentCamera().view.
TEST_F(RenderStateTest, CameraSettersRebuildTheView)
{
    currentCamera() = Camera();
    EXPECT_EQ(getCameraPos(), D3DXVECTOR3(10.0f, 10.0f, 10.0f));
    EXPECT_EQ(getCameraUp(), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    setCameraPos(D3DXVECTOR3(0.0f, 0.0f, -5.0f));
    setCameraTarget(D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    D3DXMATRIX expected;
    D3DXVECTOR3 eye(0.0f, 0.0f, -5.0f), at(0.0f, 0.0f, 1.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&expected, &eye, &at, &up);
    D3DMATRIX view{};
    recorder->GetTransform(D3DTS_VIEW, &view);
    EXPECT_EQ(std::memcmp(&view, &expected, sizeof view), 0);
    EXPECT_EQ(std::memcmp(&currentCamera().view, &expected, sizeof view), 0);
    EXPECT_EQ(recorder->log().linesOf("SetTransform").size(), 2u);
}
