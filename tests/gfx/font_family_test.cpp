// The font family on the recording device: loading through the database and
// the font cache, the draw calls of the three methods with the billboard
// transform, and the family as scriplets use it.
#include <angelscript.h>

#include <filesystem>
#include <functional>

#include "app/png_fixture.h"
#include "database/database_filesystem.h"
#include "gfx/font_text_fixture.h"
#include "gfx/fonts/font_cache.h"
#include "gfx/fonts/font_drawing.h"
#include "gfx/fonts/font_registration.h"
#include "gfx/render_state/camera.h"
#include "gfx/render_state_fixture.h"
#include "platform/d3d9/call_log.h"
#include "platform/d3d9/device_object.h"
#include "script/script_test_support.h"
#include "scriptlib/script_math.h"
#include "scriptlib/script_string.h"
#include "support/test_session.h"

using namespace font_fixture;

namespace {

using Lines = std::vector<std::string>;

// Glyphs 'A', 'B' and 233 of width 16 and height 20 in a 32-pixel font, and
// a space without height.
std::string testDescription()
{
    return description(charLine('A', 0, 0, 16, 20, 0, 4, 16) + charLine('B', 16, 0, 16, 20, 0, 4, 16) +
                           charLine(233, 32, 0, 16, 20, 0, 4, 16) + charLine(' ', 0, 0, 8, 0, 0, 0, 8),
                       4);
}

class FontFamilyTest : public RenderStateFixture {
protected:
    void SetUp() override
    {
        RenderStateFixture::SetUp();
        currentDatabase = &database;
        writeFile("font.txt", testDescription());
        const std::vector<uint8_t> png = solidPng(8, 8, 255, 255, 255, 128);
        writeFile("font_0.png", std::string(png.begin(), png.end()));
    }
    void TearDown() override
    {
        currentDatabase = nullptr;
        RenderStateFixture::TearDown();
    }

    FontHandle load(const std::string& name)
    {
        ::testing::internal::CaptureStdout();
        FontHandle font = createFontFromFile(name);
        printed = ::testing::internal::GetCapturedStdout();
        return font;
    }

    static std::string drawLine() { return "DrawPrimitiveUP(5, 2, data, 20)"; }

    TemporaryFolder folder;
    QXDatabaseFilesystem database;
    std::string printed;
};

D3DXMATRIX worldTransform(IDirect3DDevice9* device)
{
    D3DXMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    return world;
}

}  // namespace

TEST_F(FontFamilyTest, LoadsThroughTheCacheFileAndTheDatabase)
{
    FontHandle font = load("font.txt");
    ASSERT_NE(font.object, nullptr);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(font.object->loaded, 1);
    EXPECT_NE(font.object->texture.object, nullptr);
    EXPECT_EQ(font.object->size, 32);
    EXPECT_EQ(font.object->glyphs[233].x, 32);
    EXPECT_EQ(readFile("font.txt.mini").substr(0, 8), "32 0 0\r\n");

    // A second request shares the cached font, without reading the files again.
    std::filesystem::remove("font.txt");
    FontHandle again = load("font.txt");
    EXPECT_EQ(again.object, font.object);
    EXPECT_EQ(*font.counter, 3) << "the cache's own reference and two callers";
}

TEST_F(FontFamilyTest, FailedLoadsGiveEmptyHandlesAndAreTriedAgain)
{
    FontHandle missing = load("other.txt");
    EXPECT_EQ(missing.object, nullptr);
    EXPECT_EQ(printed, "") << "a missing description fails silently";
    EXPECT_EQ(fontCache().fonts.count("other.txt"), 0u);

    writeFile("other.txt", testDescription());
    EXPECT_NE(load("other.txt").object, nullptr) << "nothing was cached, so the file is read now";

    writeFile("noatlas.txt", description(charLine('A', 0, 0, 16, 20, 0, 4, 16), 1, "absent.png"));
    LogCapture log;
    EXPECT_EQ(load("noatlas.txt").object, nullptr);
    EXPECT_EQ(printed, "Failed to load font texture\n");
    EXPECT_TRUE(log.contains("Error loading texture (absent.png)"));
    EXPECT_EQ(fontCache().fonts.count("noatlas.txt"), 0u);

    writeFile("blank.txt", infoLine("Deja Vu", 32));
    EXPECT_EQ(load("blank.txt").object, nullptr);
    EXPECT_EQ(printed, "ERROR reading header of font file\n");
}

TEST_F(FontFamilyTest, EachDemoSessionHasItsOwnCache)
{
    FontHandle first = load("font.txt");
    ASSERT_NE(first.object, nullptr);
    {
        DemoSession other(std::span<const ScriptFamilyRegistration>{});
        writeFile("font.txt", description(charLine('A', 0, 0, 8, 8, 0, 4, 16), 1));
        FontHandle second = load("font.txt");
        ASSERT_NE(second.object, nullptr);
        EXPECT_NE(second.object, first.object);
        EXPECT_EQ(second.object->glyphs['A'].width, 8) << "read again from the changed file";
    }
    EXPECT_EQ(load("font.txt").object, first.object);
}

TEST_F(FontFamilyTest, DrawsOneStripPerGlyphUnderTheBillboardAndRestoresTheWorld)
{
    FontHandle font = load("font.txt");
    ASSERT_NE(font.object, nullptr);
    D3DXMATRIX previous;
    D3DXMatrixTranslation(&previous, 7.0f, 8.0f, 9.0f);
    device->SetTransform(D3DTS_WORLD, &previous);
    const D3DXVECTOR3 position(1.0f, 2.0f, 3.0f);
    const D3DXMATRIX billboard = fontBillboard(position, 2.0f);
    const std::string setWorld = "SetTransform(D3DTS_WORLD, " + qxd3d9::argMatrix(&billboard) + ")";
    const std::string restoreWorld = "SetTransform(D3DTS_WORLD, " + qxd3d9::argMatrix(&previous) + ")";
    const std::string setAtlas = "SetTexture(0, " + qxd3d9::objectLabel(font.object->texture.object) + ")";

    recorder->log().clear();
    drawString(position, 2.0f, "A\xE9", &font);
    EXPECT_EQ(recorder->log().lines(),
              (Lines{setWorld, setAtlas, "SetFVF(0x102)", drawLine(), "SetFVF(0x102)", drawLine(), restoreWorld}));
    EXPECT_EQ(worldTransform(device), previous);

    struct Case {
        const char* what;
        std::function<void()> draw;
        size_t strips;
    } cases[] = {
        {"a character", [&] { drawCharacter(position, 2.0f, "BA", &font); }, 1},
        {"an accented character", [&] { drawCharacter(position, 2.0f, "\xE9", &font); }, 1},
        {"absent glyphs and a caret without glyph", [&] { drawString(position, 2.0f, "AC^B", &font); }, 2},
        {"a glyph without height", [&] { drawString(position, 2.0f, "A  B", &font); }, 2},
        {"about one turn of 20 glyphs", [&] { drawStringCircle(position, 2.0f, 2.0f, 0.0f, std::string(20, 'A'), &font); },
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder->log().clear();
        c.draw();
        EXPECT_EQ(recorder->log().linesOf("DrawPrimitiveUP"), Lines(c.strips, drawLine()));
        const Lines lines = recorder->log().lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), setWorld);
        EXPECT_EQ(lines.back(), restoreWorld);
    }
}

TEST_F(FontFamilyTest, NothingIsDrawnForEmptyHandlesUnloadedFontsOrAnAbsentCharacter)
{
    FontHandle font = load("font.txt");
    ASSERT_NE(font.object, nullptr);
    FontHandle empty;
    FontHandle unloaded = ownedHandle<FontHandle>(new TextureFont(*font.object));
    unloaded.object->loaded = 0;
    const D3DXVECTOR3 position(0.0f, 0.0f, 0.0f);
    recorder->log().clear();
    for (FontHandle* handle : {&empty, &unloaded}) {
        drawCharacter(position, 1.0f, "A", handle);
        drawString(position, 1.0f, "A", handle);
        drawStringCircle(position, 1.0f, 1.0f, 0.0f, "A", handle);
    }
    drawCharacter(position, 1.0f, "C", &font);
    EXPECT_EQ(recorder->log().lines(), Lines{});
}

TEST_F(FontFamilyTest, TheBillboardFacesTheCameraRightSideUp)
{
    // Seen through the camera's view, the font's x runs to the right, its y
    // down the screen and its z away from the viewer, scaled; the position
    // lands where the view puts it.
    const D3DXVECTOR3 position(1.0f, -2.0f, 0.5f);
    for (const D3DXVECTOR3& eye : {D3DXVECTOR3(10, 10, 10), D3DXVECTOR3(0, 0, -5), D3DXVECTOR3(-3, 4, 2)}) {
        setCameraPos(eye);
        const D3DXMATRIX view = currentCamera().view;
        const D3DXMATRIX billboard = fontBillboard(position, 3.0f);
        D3DXMATRIX seen;
        D3DXMatrixMultiply(&seen, &billboard, &view);
        const float expected[3][3] = {{3, 0, 0}, {0, -3, 0}, {0, 0, -3}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(seen.m[row][column], expected[row][column], 1e-4f) << row << ", " << column;
        D3DXVECTOR4 placed;
        D3DXVec3Transform(&placed, &position, &view);
        EXPECT_NEAR(seen._41, placed.x, 1e-4f);
        EXPECT_NEAR(seen._42, placed.y, 1e-4f);
        EXPECT_NEAR(seen._43, placed.z, 1e-4f);
    }
}

TEST_F(FontFamilyTest, ScripletsLoadShareAndDrawFonts)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    LogCapture log;
    compileOrFail(host, "T", crlf(R"(
font f;
font g;
void render(float t)
{
}
void setup()
{
    f = createFontFromFile("font.txt");
    g = f;
    vector3 p(1, 2, 3);
    g.drawString(vector3(1, 2, 3), 2.0, "AB^A");
    g.drawCharacter(p, 1.0, "A");
    g.drawStringCircle(p, 1.0, 1.0, 0.0, "AAAAAAAAAAAAAAAAAAAA");
    font empty;
    empty.drawString(p, 1.0, "AB");
    font missing = createFontFromFile("missing.txt");
    missing.drawCharacter(p, 1.0, "A");
}
)"));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
    recorder->log().clear();
    host.callScriptFunction("T", "setup");
    EXPECT_EQ(recorder->log().linesOf("DrawPrimitiveUP").size(), 3u + 1u + 8u);

    asIScriptModule* module = host.findScriplet("T")->module;
    auto global = [&](const char* name) {
        return static_cast<FontHandle*>(module->GetAddressOfGlobalVar(asUINT(module->GetGlobalVarIndexByName(name))));
    };
    ASSERT_NE(global("f")->object, nullptr);
    EXPECT_EQ(global("g")->object, global("f")->object);
    EXPECT_EQ(*global("f")->counter, 3) << "the cache, f and g";
    EXPECT_EQ(scriptSession.findState<FontCache>()->fonts.count("font.txt"), 1u)
        << "the scriplet's fonts belong to its own session";
}

TEST_F(FontFamilyTest, RegistersTheFontTypeInOrderAndReportsAFailedRegistrationOnce)
{
    TestSession scriptSession;
    asIScriptEngine* engine = asCreateScriptEngine();
    ASSERT_NE(engine, nullptr);
    registerScriptString(engine, scriptSession.host);
    registerScriptMath(engine, scriptSession.host);
    LogCapture log;
    initD3DFont(engine, scriptSession.host);
    EXPECT_TRUE(log.lines().empty());

    asITypeInfo* type = engine->GetTypeInfoByName("font");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetSize(), sizeof(FontHandle));
    std::vector<std::string> methods;
    for (asUINT i = 0; i < type->GetMethodCount(); ++i)
        methods.push_back(type->GetMethodByIndex(i)->GetDeclaration(false));
    EXPECT_EQ(methods, (Lines{"font& opAssign(const font&in)", "void drawCharacter(vector3&in, float, string&in)",
                              "void drawString(vector3&in, float, string&in)",
                              "void drawStringCircle(vector3&in, float, float, float, string&in)"}));
    EXPECT_NE(engine->GetGlobalFunctionByDecl("font createFontFromFile(string)"), nullptr);

    // Registering again fails at the type; the family says so once.
    initD3DFont(engine, scriptSession.host);
    EXPECT_EQ(log.lines(), Lines{"QXScript - initD3DFont failed"});
    engine->ShutDownAndRelease();
}
