// The texture script functions on the recording device: the render-target
// pool, overlays, copies, samplers, fill and the empty-handle rule.
#include <algorithm>
#include <cstring>
#include <functional>

#include "script/runtime_values.h"
#include "gfx/render_state_fixture.h"
#include "gfx/textures/render_target_pool.h"
#include "gfx/textures/script_handle_behaviours.h"
#include "gfx/textures/sampler_functions.h"
#include "gfx/textures/texture_array.h"
#include "gfx/textures/texture_create.h"
#include "gfx/textures/texture_fill.h"
#include "gfx/textures/texture_methods.h"
#include "gfx/textures/texture_overlays.h"
#include "platform/d3d9/device_object.h"

namespace {

using Lines = std::vector<std::string>;

class TextureFamilyTest : public RenderStateFixture {
protected:
    void SetUp() override
    {
        RenderStateFixture::SetUp();
        screenWidth = 800;
        screenHeight = 600;
    }

    std::string label(IUnknown* object) const { return qxd3d9::objectLabel(object); }
};

}  // namespace

TEST_F(TextureFamilyTest, CommonRenderTargetsAreSharedByTheirFourValues)
{
    size_t before = renderTargetPool().size();
    TextureHandle first = getCommonRenderTarget(3, 0, 256, 256);
    TextureHandle again = getCommonRenderTarget(3, 0, 256, 256);
    TextureHandle mipmapped = getCommonRenderTarget(3, 1, 256, 256);
    TextureHandle otherId = getCommonRenderTarget(4, 0, 256, 256);
    TextureHandle mipmappedTwo = getCommonRenderTarget(3, 2, 256, 256);
    ASSERT_NE(first.object, nullptr);
    EXPECT_EQ(first.object, again.object);
    EXPECT_NE(mipmapped.object, first.object);
    EXPECT_NE(otherId.object, first.object);
    EXPECT_NE(mipmappedTwo.object, mipmapped.object) << "mipmapped is compared unchanged";
    EXPECT_EQ(renderTargetPool().size(), before + 4);
    EXPECT_EQ(*first.counter, 3) << "the pool's own reference and two callers";

    const RenderTargetPoolEntry& entry = renderTargetPool()[before + 1];
    EXPECT_EQ(entry.kind, 1);
    EXPECT_EQ(entry.id, 3);
    EXPECT_EQ(entry.mipmapped, 1);
    D3DSURFACE_DESC desc{};
    first.object->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    mipmapped.object->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP));
}

TEST_F(TextureFamilyTest, CreatedTexturesOwnTheirObject)
{
    TextureHandle texture = createTexture(64, 32);
    ASSERT_NE(texture.object, nullptr);
    EXPECT_EQ(*texture.counter, 1);
    EXPECT_TRUE(texture.owner);
    EXPECT_EQ(texture.object->GetLevelCount(), 7u);
    CubeTextureHandle cube = createCubeRenderTarget(32);
    ASSERT_NE(cube.object, nullptr);
    EXPECT_EQ(cube.object->GetLevelCount(), 1u);
    device = nullptr;
    TextureHandle failed = createTexture(4, 4);
    device = recorder;
    EXPECT_EQ(failed.object, nullptr) << "a failed creation gives an empty handle";
    ASSERT_NE(failed.counter, nullptr);
    EXPECT_EQ(*failed.counter, 1) << "that still owns a count of one";
}

TEST_F(TextureFamilyTest, OverlaysDrawOneStripWithDepthWritesOffAroundIt)
{
    TextureHandle texture = createTexture(16, 16);
    std::string name = label(texture.object);
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* fvf;
        const char* stride;
    } cases[] = {
        {"renderOverlay", [&] { renderOverlay(0, 0, &texture); }, "0x104", "24"},
        {"renderScaledOverlay", [&] { renderScaledOverlay(0.25f, 0, 0.5f, 0.5f, &texture); }, "0x104", "24"},
        {"renderOverlayForVertexShader", [&] { renderOverlayForVertexShader(7, 9, &texture); }, "0x102", "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->log().clear();
        c.call();
        Lines expected = {"SetTexture(0, " + name + ")", std::string("SetFVF(") + c.fvf + ")",
                          "SetRenderState(D3DRS_ZWRITEENABLE, 0)",
                          std::string("DrawPrimitiveUP(5, 2, data, ") + c.stride + ")",
                          "SetRenderState(D3DRS_ZWRITEENABLE, 1)"};
        EXPECT_EQ(recorder->log().lines(), expected);
    }
}

TEST_F(TextureFamilyTest, EmptyHandlesTouchNothingButRemoveCurrent)
{
    TextureHandle empty, target = createTexture(4, 4);
    recorder->log().clear();
    setCurrentTexture(0, &empty);
    fillTexture("scriplet", "function", &empty);
    renderToTexture("scriplet", "function", &empty);
    renderOverlay(0, 0, &empty);
    renderScaledOverlay(0, 0, 1, 1, &empty);
    renderOverlayForVertexShader(0, 0, &empty);
    copyFromBackBuffer(&empty);
    copyTextureTo(target, &empty);
    copyTextureTo(empty, &target);  // an empty target: nothing either
    EXPECT_TRUE(recorder->log().calls().empty()) << recorder->log().lines().front();
    removeCurrentTexture(2, &empty);
    EXPECT_EQ(recorder->log().lines(), (Lines{"SetTexture(2, null)"}));
}

TEST_F(TextureFamilyTest, CopiesUseTheirRectanglesAndFilters)
{
    TextureHandle source = createRenderTarget(64, 64), target = createRenderTarget(32, 32);
    recorder->log().clear();
    copyTextureTo(target, &source);
    copyFromBackBuffer(&target);
    Lines copies = recorder->log().linesOf("StretchRect");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0].find(", null, "), std::string::npos) << copies[0];
    EXPECT_EQ(copies[0].substr(copies[0].rfind(", ") + 2), "0)") << "D3DTEXF_NONE";
    EXPECT_NE(copies[1].find("{0 0 800 600}"), std::string::npos) << copies[1];
    EXPECT_EQ(copies[1].substr(copies[1].rfind(", ") + 2), "2)") << "D3DTEXF_LINEAR";
}

TEST_F(TextureFamilyTest, SamplerFunctionsSetFiltersAndAddressModes)
{
    setSamplerState(0, 2);
    setSamplerState(3, 1);
    setSamplerRepeatStyle(5, 0);
    setSamplerRepeatStyle(1, 3);
    EXPECT_EQ(recorder->log().lines(),
              (Lines{"SetSamplerState(0, D3DSAMP_MAGFILTER, 1)", "SetSamplerState(0, D3DSAMP_MINFILTER, 1)",
                     "SetSamplerState(0, D3DSAMP_MIPFILTER, 0)", "SetSamplerState(3, D3DSAMP_MAGFILTER, 2)",
                     "SetSamplerState(3, D3DSAMP_MINFILTER, 2)", "SetSamplerState(3, D3DSAMP_MIPFILTER, 2)",
                     "SetSamplerState(0, D3DSAMP_ADDRESSU, 1)", "SetSamplerState(0, D3DSAMP_ADDRESSV, 1)",
                     "SetSamplerState(0, D3DSAMP_ADDRESSU, 3)", "SetSamplerState(0, D3DSAMP_ADDRESSV, 3)"}));
}

TEST_F(TextureFamilyTest, RenderToTextureBracketsTheCallAndRestoresTheTarget)
{
    TextureHandle target = createRenderTarget(32, 32);
    IDirect3DSurface9* backBuffer = nullptr;
    recorder->GetRenderTarget(0, &backBuffer);
    recorder->log().clear();
    renderToTexture("missing", "function", &target);
    Lines lines = recorder->log().lines();
    ASSERT_GE(lines.size(), 5u);
    IDirect3DSurface9* level = nullptr;
    target.object->GetSurfaceLevel(0, &level);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SetRenderTarget(0, " + label(level) + ")"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Clear(0, null, 0x3, 0xff646464, 1, 0)"), lines.end());
    EXPECT_EQ(lines.back(), "SetRenderTarget(0, " + label(backBuffer) + ")");
    IDirect3DSurface9* current = nullptr;
    recorder->GetRenderTarget(0, &current);
    EXPECT_EQ(current, backBuffer);
    current->Release();
    level->Release();
    backBuffer->Release();
}

TEST_F(TextureFamilyTest, FillWritesTwoRowsOfFourTexelsAndSkipsOtherFormats)
{
    TextureHandle texture = createTexture(4, 2);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture.object->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memset(locked.pBits, 0xAB, size_t(locked.Pitch) * 2);
    texture.object->UnlockRect(0);
    fillTexture("none", "none", &texture);  // no script runs: every texel becomes 0
    ASSERT_EQ(texture.object->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < 2; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(row[i], 0) << "row " << y << " byte " << i;
    }
    texture.object->UnlockRect(0);

    IDirect3DTexture9* l8 = nullptr;
    ASSERT_EQ(recorder->CreateTexture(4, 2, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &l8, nullptr), D3D_OK);
    TextureHandle narrow = ownedHandle<TextureHandle>(l8);
    recorder->log().clear();
    fillTexture("none", "none", &narrow);
    ASSERT_EQ(l8->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const uint8_t*>(locked.pBits)[0], 0) << "left as created";
    l8->UnlockRect(0);
}

TEST_F(TextureFamilyTest, ArrayTextureSharesItsTexturesAndIgnoresOutsideIndices)
{
    TextureHandle texture = createTexture(4, 4);
    alignas(TextureArray) unsigned char storage[sizeof(TextureArray)];
    auto* array = reinterpret_cast<TextureArray*>(storage);
    constructTextureArrayOfSize(3, array);
    TextureHandle out;
    getArrayTexture(1, out, array);
    EXPECT_EQ(out.object, nullptr);
    setArrayTexture(1, texture, array);
    EXPECT_EQ(*texture.counter, 2);
    setArrayTexture(3, texture, array);
    setArrayTexture(-1, texture, array);
    EXPECT_EQ(*texture.counter, 2);
    getArrayTexture(1, out, array);
    EXPECT_EQ(out.object, texture.object);
    EXPECT_EQ(*texture.counter, 3);
    TextureHandle kept = out;
    getArrayTexture(7, out, array);
    EXPECT_EQ(out.object, texture.object) << "an outside index leaves the output alone";

    TextureArray copy;
    assignHandle(*array, &copy);
    EXPECT_EQ(*texture.counter, 5);
    destructHandle(array);
    EXPECT_EQ(*texture.counter, 4);
    alignas(TextureArray) unsigned char negativeStorage[sizeof(TextureArray)];
    auto* negative = reinterpret_cast<TextureArray*>(negativeStorage);
    constructTextureArrayOfSize(-4, negative);
    EXPECT_TRUE(negative->empty());
    destructHandle(negative);
}
