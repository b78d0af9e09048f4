// Texture functions drawn on the GL device: render targets, overlays, copies
// from the back buffer, the shared pool and DDS cube maps, probed by pixel.
#include "gfx/dds_builder.h"
#include "gfx/render_state/device_functions.h"
#include "gfx/gl_gfx_fixture.h"
#include "gfx/textures/render_target_pool.h"
#include "gfx/textures/texture_methods.h"
#include "gfx/textures/texture_overlays.h"
#include "platform/d3dx9/d3dx9tex.h"

using GLTextureTest = GLTextureFixture;

TEST_F(GLTextureTest, RenderToTextureClearsTheTargetThenTheOverlayShowsIt)
{
    TextureHandle target = getCommonRenderTarget(1, 0, 64, 64);
    clearColorBuffer(D3DXCOLOR(0, 0, 1, 1));
    renderToTexture("no scriplet", "render", &target);  // only the target's clear happens
    read();
    EXPECT_TRUE(near(at(5, 5), {0, 0, 255, 255}, 0)) << "the back buffer is untouched";
    renderOverlay(0, 0, &target);
    read();
    EXPECT_TRUE(near(at(5, 5), {100, 100, 100, 255}, 1));
    EXPECT_TRUE(near(at(60, 60), {100, 100, 100, 255}, 1));
}

TEST_F(GLTextureTest, CopyFromBackBufferKeepsTheImageUpright)
{
    // Top half red, bottom half green.
    D3DRECT top = {0, 0, 64, 32}, bottom = {0, 32, 64, 64};
    device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    device->Clear(1, &bottom, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    TextureHandle copy = getCommonRenderTarget(2, 0, 64, 64);
    copyFromBackBuffer(&copy);
    clearColorBuffer(D3DXCOLOR(0, 0, 0, 1));
    renderOverlay(0, 0, &copy);
    read();
    EXPECT_TRUE(near(at(10, 8), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(near(at(10, 56), {0, 255, 0, 255}, 1));
}

TEST_F(GLTextureTest, CommonRenderTargetIsSharedBetweenCallers)
{
    TextureHandle writer = getCommonRenderTarget(7, 0, 32, 32);
    TextureHandle reader = getCommonRenderTarget(7, 0, 32, 32);
    TextureHandle other = getCommonRenderTarget(8, 0, 32, 32);
    ASSERT_EQ(writer.object, reader.object);
    renderToTexture("none", "none", &other);
    clearColorBuffer(D3DXCOLOR(1, 1, 0, 1));
    copyFromBackBuffer(&writer);  // yellow into the shared target
    clearColorBuffer(D3DXCOLOR(0, 0, 0, 1));
    renderScaledOverlay(-0.25f, 0, 0.5f, 1, &reader);  // left half
    renderScaledOverlay(0.25f, 0, 0.5f, 1, &other);    // right half
    read();
    EXPECT_TRUE(near(at(16, 32), {255, 255, 0, 255}, 1));
    EXPECT_TRUE(near(at(48, 32), {100, 100, 100, 255}, 1));
}

TEST_F(GLTextureTest, DdsCubeMapIsSampledByFace)
{
    DdsBuilder b;
    b.width = b.height = 2;
    b.cube();
    const D3DCOLOR faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (D3DCOLOR c : faces) {
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k)
                b.pixels.push_back(uint8_t(c >> (8 * k)));
    }
    std::vector<uint8_t> file = b.build();
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(device, file.data(), UINT(file.size()), &cube), D3D_OK);
    clearColorBuffer(D3DXCOLOR(0, 0, 0, 1));
    device->SetTexture(0, cube);
    struct Vertex {
        float x, y, z, rhw, u, v, w;
    };
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    const float directions[6][3] = {{1, 0.2f, 0.1f}, {-1, 0.1f, -0.2f}, {0.2f, 1, 0.1f},
                                    {0.1f, -1, 0.2f}, {-0.1f, 0.2f, 1}, {0.2f, -0.1f, -1}};
    for (int f = 0; f < 6; ++f) {
        float x0 = float(f * 10), x1 = x0 + 8;
        const float* d = directions[f];
        Vertex v[4] = {{x0, 0, 0.5f, 1, d[0], d[1], d[2]},
                       {x1, 0, 0.5f, 1, d[0], d[1], d[2]},
                       {x0, 8, 0.5f, 1, d[0], d[1], d[2]},
                       {x1, 8, 0.5f, 1, d[0], d[1], d[2]}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    }
    device->SetTexture(0, nullptr);
    cube->Release();
    read();
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(near(at(f * 10 + 4, 4), rgb(faces[f]), 0)) << "face " << f;
}
