// The texture and arrayTexture families as scripts use them, through the
// script host on the recording device.
#include <angelscript.h>

#include <algorithm>
#include <cstring>

#include "script/runtime_values.h"
#include "support/test_session.h"
#include "gfx/render_state_fixture.h"
#include "gfx/textures/texture_methods.h"
#include "script/script_test_support.h"

namespace {

// Adds a TestSession and its script host to the render-state fixture and sets an 800 x 600 screen
// after the base SetUp has installed the device.
class ScriptTextureTest : public RenderStateFixture {
protected:
    void SetUp() override
    {
        RenderStateFixture::SetUp();
        screenWidth = 800;
        screenHeight = 600;
    }

    // Looks a global up by name in a scriplet's module and returns its storage as T, so T must
    // match the global's script type; a name that is not found is recorded as a failed
    // expectation.
    template <typename T>
    T& global(const char* scriplet, const char* name)
    {
        asIScriptModule* module = host.findScriplet(scriplet)->module;
        int index = module->GetGlobalVarIndexByName(name);
        EXPECT_GE(index, 0) << name;
        return *static_cast<T*>(module->GetAddressOfGlobalVar(asUINT(index)));
    }

    TestSession scriptSession;

    // The reference is declared after scriptSession, so it is bound only once the session has been
    // built.
    ScriptEngineHost& host = scriptSession.host;
};

// Reads one 32-bit texel of level 0 under a read-only lock, at byte y * Pitch + 4 * x, so the
// texture must have 4-byte texels.
uint32_t texelAt(IDirect3DTexture9* texture, int x, int y)
{
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t texel;
    std::memcpy(&texel, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x, 4);
    texture->UnlockRect(0);
    return texel;
}

}  // namespace

TEST_F(ScriptTextureTest, FillCallsTheScriptWithTheSizeAndPacksItsFloats)
{
    compileOrFail(host, "F", crlf(R"(
int seenW = 0;
int seenH = 0;
texture target;
void shade(int w, int h, vectorN &in v)
{
    seenW = w;
    seenH = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            v.set4(y * w + x, 1.0, -0.5, x / 4.0, 2.0);
    v.set(32, 1.0);
}
void render(float t)
{
}
void setup()
{
    target = createTexture(4, 2);
    target.fill("F", "shade");
}
)"));
    host.callScriptFunction("F", "setup");
    // The fill callback must be given the texture's width and height, 4 and 2.
    EXPECT_EQ(global<int>("F", "seenW"), 4);
    EXPECT_EQ(global<int>("F", "seenH"), 2);
    TextureHandle& target = global<TextureHandle>("F", "target");
    ASSERT_NE(target.object, nullptr);
    // 1.0 -> 255, -0.5 -> 127, x / 4 -> 63 x, 2.0 saturates at 255.
    EXPECT_EQ(texelAt(target.object, 0, 0), 0xFF007FFFu);
    EXPECT_EQ(texelAt(target.object, 3, 1), 0xFFBF7FFFu);
}

// Two common render targets with the same arguments share one texture, an arrayTexture copy keeps
// its handles, and an empty slot gives an empty handle.
TEST_F(ScriptTextureTest, HandlesShareTexturesAndArraysKeepThem)
{
    compileOrFail(host, "A", crlf(R"(
texture a;
texture b;
texture fromArray;
texture untouched;
arrayTexture list(3);
arrayTexture copy;
void render(float t)
{
}
void setup()
{
    a = getCommonRenderTarget(9, 0, 64, 64);
    b = getCommonRenderTarget(9, 0, 64, 64);
    list.get(0, untouched);
    list.set(1, a);
    list.set(5, a);
    copy = list;
    copy.get(1, fromArray);
    a.setCurrent(2);
    untouched.setCurrent(3);
    untouched.removeCurrent(4);
    setSamplerLinear(2, 1);
}
)"));
    host.callScriptFunction("A", "setup");
    TextureHandle& a = global<TextureHandle>("A", "a");
    ASSERT_NE(a.object, nullptr);
    EXPECT_EQ(global<TextureHandle>("A", "b").object, a.object);
    EXPECT_EQ(global<TextureHandle>("A", "fromArray").object, a.object);
    EXPECT_EQ(global<TextureHandle>("A", "untouched").object, nullptr);
    EXPECT_EQ(*a.counter, 6) << "pool, a, b, two array slots, fromArray";
    std::vector<std::string> textures = recorder->log().linesOf("SetTexture");
    ASSERT_EQ(textures.size(), 2u);
    // Only a.setCurrent(2) and removeCurrent(4) send SetTexture; setCurrent on the empty handle
    // sends nothing.
    EXPECT_EQ(textures[0].rfind("SetTexture(2, ", 0), 0u);
    EXPECT_EQ(textures[1], "SetTexture(4, null)");
    // setSamplerLinear sends three sampler states.
    EXPECT_EQ(recorder->log().linesOf("SetSamplerState").size(), 3u);
}

// Each failed load must log its error and leave an empty handle, and drawing an overlay from that
// empty handle must draw nothing.
TEST_F(ScriptTextureTest, FileLoadsReportDatabaseErrorsAndGiveEmptyHandles)
{
    LogCapture log;
    compileOrFail(host, "L", crlf(R"(
texture t;
volumeTexture v;
cubeTexture c;
void render(float t)
{
}
void setup()
{
    t = createTextureFromFile("missing.png");
    v = createVolumeTextureFromFile("missing.dds");
    c = createCubeTextureFromFile("missing_cube.dds");
    t.renderOverlay(0, 0);
}
)"));
    host.callScriptFunction("L", "setup");
    EXPECT_TRUE(log.contains("Error loading texture (missing.png)"));
    EXPECT_TRUE(log.contains("Error loading volume texture (missing.dds)"));
    EXPECT_EQ(global<TextureHandle>("L", "t").object, nullptr);
    EXPECT_EQ(recorder->log().linesOf("DrawPrimitiveUP").size(), 0u);
}

TEST_F(ScriptTextureTest, PostProcessBlursFromAScriplet)
{
    LogCapture log;
    compileOrFail(host, "P", crlf(R"(
postProcess blur;
texture first;
texture second;
void init()
{
    blur = createBlur(128, 128, 1.0);
    postProcess copy = blur;
    first = createRenderTarget(128, 128);
    second = createRenderTarget(128, 128);
}
void render(float t)
{
    postProcess none;
    none.executePostProcess(first, second, 1.0);
    blur.executePostProcess(first, second, 0.5);
}
)"));
    // init prepares the blur and both targets; the log is cleared afterwards so that only the
    // render entry's calls are counted.
    host.callEntry("P", ScripletEntry::init);
    recorder->log().clear();
    host.callEntry("P", ScripletEntry::render);
    EXPECT_EQ(recorder->log().linesOf("DrawPrimitive").size(), 17u) << "only the prepared blur draws";
    const std::vector<std::string> factors = recorder->log().linesOf("SetRenderState");
    EXPECT_NE(std::find(factors.begin(), factors.end(), "SetRenderState(D3DRS_TEXTUREFACTOR, 637534208)"),
              factors.end())
        << "quad 0 at half strength: 0.3 x 0.5 x 255 = 38 (0x26000000)";
    EXPECT_FALSE(log.contains("initPostProcess failed"));
}
