// The render-state family as scripts use it, through the script host on the
// recording device: the light and material layouts, the clear colour, the
// screen size and a set-up with its pop.
#include <angelscript.h>

#include "script/runtime_values.h"
#include "support/test_session.h"
#include "gfx/render_state_fixture.h"
#include "gfx/render_state/state_stacks.h"
#include "script/script_test_support.h"
#include "timeline/demo_timeline.h"

namespace {

using ScriptRenderStateTest = RenderStateFixture;

}  // namespace

TEST_F(ScriptRenderStateTest, ScriptsDriveLightsMaterialsClearColourAndSetUps)
{
    screenWidth = 800;
    screenHeight = 600;
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    DemoTimeline timeline(host);
    compileOrFail(host, "S", crlf(R"(
int width = 0;
int height = 0;
void render(float t)
{
}
void setup()
{
    light sun;
    sun.type = 3;
    sun.diffuse = color(1, 0.5, 0.25, 1);
    sun.direction = vector3(0, -1, 0);
    sun.range = 50;
    sun.phi = 0.75;
    sun.bind(3);
    material m;
    m.power = 12;
    m.emissive = color(0, 0, 1, 1);
    m.setCurrent(1);
    setClearColor(color(1, 0.5, 0.25, 0));
    width = getScreenWidth();
    height = getScreenHeight();
    pushRenderState();
    blendOp_blend(0.25);
    popRenderState();
}
)"));
    // The session's stacks start from the device's states, as its first
    // frame makes them.
    syncDeviceStates();
    host.callScriptFunction("S", "setup");

    D3DLIGHT9 light{};
    ASSERT_EQ(recorder->GetLight(3, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.g, 0.5f);
    EXPECT_EQ(light.Direction.y, -1.0f);
    EXPECT_EQ(light.Range, 50.0f);
    EXPECT_EQ(light.Phi, 0.75f);
    D3DMATERIAL9 material{};
    recorder->GetMaterial(&material);
    EXPECT_EQ(material.Power, 12.0f);
    EXPECT_EQ(material.Emissive.b, 1.0f);
    EXPECT_EQ(timeline.clearColour[0], 255);
    EXPECT_EQ(timeline.clearColour[1], 127);
    EXPECT_EQ(timeline.clearColour[2], 63);

    asIScriptModule* module = host.findScriplet("S")->module;
    EXPECT_EQ(*static_cast<int*>(module->GetAddressOfGlobalVar(asUINT(module->GetGlobalVarIndexByName("width")))),
              800);
    EXPECT_EQ(*static_cast<int*>(module->GetAddressOfGlobalVar(asUINT(module->GetGlobalVarIndexByName("height")))),
              600);
    DWORD factor = 0;
    recorder->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
    EXPECT_EQ(factor, 0xFFFFFFFFu) << "the pop restored the device default";
    EXPECT_EQ(recorder->log().linesOf("SetRenderState").back(), "SetRenderState(D3DRS_ALPHABLENDENABLE, 0)");
}
