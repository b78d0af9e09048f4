// Render-state set-ups drawn on the GL device, probed against Direct3D 9's
// documented blending, stage, fog and lighting formulas.
#include "gfx/render_state/device_functions.h"
#include "gfx/render_state/draw_ops.h"
#include "gfx/gl_gfx_fixture.h"
#include "gfx/render_state/script_light.h"
#include "gfx/render_state/script_material.h"
#include "gfx/render_state/texture_blend_ops.h"

using GLRenderStateTest = GLGfxTest;

TEST_F(GLRenderStateTest, AdditiveAndAlphaBlendingOverAKnownBackground)
{
    struct Case {
        const char* name;
        void (*setUp)();
        D3DCOLOR background, texel;
        Rgba expected;
    } cases[] = {
        {"additive", [] { textureOp_null(); blendOp_additiveBlending(); }, 0xFF400000, 0xFF008010, {64, 128, 16, 255}},
        {"alpha decal", [] { textureOp_null(); blendOp_alphaDecal(0); }, 0xFF000000, 0x80FFFFFF, {128, 128, 128, 255}},
        {"blend 0.25", [] { textureOp_null(); blendOp_blend(0.25f); }, 0xFF000000, 0xFFFFFFFF, {63, 63, 63, 255}},
        {"additive factor 0.5", [] { blendOp_additiveBlendingFactor(0.5f); }, 0xFF200000, 0xFF00FF00,
         {32, 127, 0, 255}},
        {"colour burn", [] { textureOp_null(); blendOp_colorBurn(); }, 0xFF808080, 0xFFFF8000, {128, 64, 0, 255}},
        {"null", [] { textureOp_null(); blendOp_null(); }, 0xFF808080, 0x00102030, {16, 32, 48, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pushAllDeviceStates();
        clearColorBuffer(D3DXCOLOR(c.background));
        c.setUp();
        TextureHandle t = texture(4, 4, [&](UINT, UINT) { return c.texel; });
        drawTextured(t.object, 0, 0, 64, 64);
        read();
        EXPECT_TRUE(near(at(32, 32), c.expected, 2));
        popAllDeviceStates();
    }
}

TEST_F(GLRenderStateTest, ModulateModesScaleTheTextureByTheFactor)
{
    TextureHandle t = texture(4, 4, [](UINT, UINT) { return D3DCOLOR(0xFFC86432); });  // (200, 100, 50)
    struct Case {
        int mode;
        Rgba expected;
    } cases[] = {
        {1, {100, 50, 25, 255}},    // x 127/255
        {2, {199, 100, 50, 255}},   // x 2 x 127/255
        {3, {255, 199, 100, 255}},  // x 4 x 127/255, saturated
        {7, {100, 50, 25, 255}},    // any other mode modulates once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        pushAllDeviceStates();
        clearColorBuffer(D3DXCOLOR(0, 0, 0, 1));
        textureOp_modulate(c.mode, 0.5f);
        drawTextured(t.object, 0, 0, 64, 64);
        read();
        EXPECT_TRUE(near(at(10, 10), c.expected, 2));
        popAllDeviceStates();
    }
}

TEST_F(GLRenderStateTest, TwoStageModulateAlphaTakesColourFromStage0AndAlphaFromStage1)
{
    TextureHandle colour = texture(4, 4, [](UINT, UINT) { return D3DCOLOR(0x20FF0000); });
    TextureHandle alpha = texture(4, 4, [](UINT, UINT) { return D3DCOLOR(0x4000FF00); });
    clearColorBuffer(D3DXCOLOR(0, 0, 1, 1));
    blendOp_2stageModulateAlpha();
    device->SetTexture(1, alpha.object);
    drawTextured(colour.object, 0, 0, 64, 64);
    read();
    // red x 64/255 + blue x (1 - 64/255)
    EXPECT_TRUE(near(at(32, 32), {64, 0, 191, 255}, 2));
    device->SetTexture(1, nullptr);
}

TEST_F(GLRenderStateTest, LinearFogMixesTowardsTheFogColourWithDepth)
{
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 100.0f);
    setWorldMatrix(identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    drawOp_noCull();
    textureOp_customColorStage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_CURRENT);
    clearColorBuffer(D3DXCOLOR(0, 0, 0, 1));
    enableFog(D3DXCOLOR(1, 1, 1, 1), 0.0f, 40.0f);
    struct Vertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    auto quadAt = [&](float z, float x0, float x1) {
        Vertex v[4] = {{x0 * z, z, z, 0xFF000000}, {x1 * z, z, z, 0xFF000000},
                       {x0 * z, -z, z, 0xFF000000}, {x1 * z, -z, z, 0xFF000000}};
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    };
    quadAt(10, -1, 0);
    quadAt(30, 0, 1);
    disableFog();
    read();
    // Fog factor (40 - d) / 40 keeps that much of the black quad: 1/4 and 3/4 of white remain.
    EXPECT_TRUE(near(at(16, 32), {64, 64, 64, 255}, 3));
    EXPECT_TRUE(near(at(48, 32), {191, 191, 191, 255}, 3));
}

TEST_F(GLRenderStateTest, LitQuadTakesTheMaterialColourUnderABoundLight)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    setWorldMatrix(identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    drawOp_noCull();
    textureOp_customColorStage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_CURRENT);
    setGlobalAmbient(D3DXCOLOR(0.25f, 0, 0, 1));
    ScriptLight light;
    constructLight(&light);
    light.light.Type = D3DLIGHT_DIRECTIONAL;
    light.light.Diffuse = {0.5f, 1.0f, 1.0f, 1.0f};
    light.light.Direction = {0, 0, 1};
    bindLight(0, &light);
    D3DMATERIAL9 material;
    constructMaterial(&material);
    material.Diffuse = {1.0f, 0.5f, 0.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    setCurrentMaterial(1, &material);
    clearColorBuffer(D3DXCOLOR(0, 0, 0, 1));
    struct Vertex {
        float x, y, z, nx, ny, nz;
    } v[4] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}, {1, -1, 0.5f, 0, 0, -1}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    read();
    // ambient 0.25 x 1 + diffuse (0.5, 1, 1) x (1, 0.5, 0) x N.L 1
    EXPECT_TRUE(near(at(32, 32), {191, 128, 0, 255}, 2));
}
