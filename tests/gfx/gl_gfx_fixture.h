#pragma once
// The headless GL device of the Direct3D 9 tests, installed as the
// process-wide device, with a 64 x 64 screen and fresh, synchronised state stacks.

#include <optional>

#include "d3d9/gl_fixture.h"
#include "script/runtime_values.h"
#include "gfx/render_state/state_stacks.h"
#include "script/demo_session.h"
#include "gfx/render_state/texture_blend_ops.h"
#include "gfx/textures/texture_handles.h"
#include "script/script_device.h"

class GLGfxTest : public GLDeviceTest {
protected:
    std::optional<DemoSession> session;

    void SetUp() override
    {
        GLDeviceTest::SetUp();
        if (IsSkipped() || !device)
            return;
        ::device = device;
        // A fresh session per test: its stacks start empty.
        session.emplace(std::span<const ScriptFamilyRegistration>{});
        createDeviceStates();
        syncDeviceStates();
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    void TearDown() override
    {
        session.reset();
        ::device = nullptr;
        GLDeviceTest::TearDown();
    }

    // A handle owning a managed A8R8G8B8 texture filled with colour(x, y).
    template <class F>
    TextureHandle texture(UINT width, UINT height, F colour)
    {
        return ownedHandle<TextureHandle>(makeTexture(width, height, colour));
    }

    // Draws the pre-transformed rectangle with the texture on stage 0.
    void drawTextured(IDirect3DBaseTexture9* texture, float x0, float y0, float x1, float y1)
    {
        device->SetTexture(0, texture);
        drawRect(x0, y0, x1, y1, 0xFFFFFFFF);
    }

    static Rgba rgb(D3DCOLOR c) { return {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255), 255}; }
};

// The same, with the screen size set to the back buffer's and stage 0 showing
// the texture as it is, for the texture functions.
class GLTextureFixture : public GLGfxTest {
protected:
    void SetUp() override
    {
        GLGfxTest::SetUp();
        screenWidth = screenHeight = int(kSize);
        textureOp_null();
    }
};
