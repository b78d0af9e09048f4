// A scriplet fills a 4 x 2 texture, renders it into a render target through
// renderToTexture, and the target is shown as an overlay: probed on the GL device.
#include "gfx/gl_gfx_fixture.h"
#include "support/test_session.h"
#include "script/script_test_support.h"

using GLScriptTextureTest = GLTextureFixture;

TEST_F(GLScriptTextureTest, FilledTextureRenderedIntoATargetAndShownAsOverlay)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "R", crlf(R"(
texture picture;
texture target;
void shade(int w, int h, vectorN &in v)
{
    // Components are stored blue, green, red, alpha: left half red, right half green.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (x < w / 2)
                v.set4(y * w + x, 0.0, 0.0, 1.0, 1.0);
            else
                v.set4(y * w + x, 0.0, 1.0, 0.0, 1.0);
}
void drawPicture()
{
    picture.renderOverlay(0, 0);
}
void render(float t)
{
}
void setup()
{
    picture = createTexture(4, 2);
    picture.fill("R", "shade");
    setSamplerState(0, 0);
    target = createRenderTarget(64, 64);
    target.renderToTexture("R", "drawPicture");
    target.renderOverlay(0, 0);
}
)"));
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->BeginScene();
    host.callScriptFunction("R", "setup");
    device->EndScene();
    read();
    EXPECT_TRUE(near(at(8, 8), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(near(at(8, 56), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(near(at(56, 8), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(near(at(56, 56), {0, 255, 0, 255}, 1));
}
