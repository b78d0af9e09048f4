#include "gfx/postprocess/execute_post_process.h"

#include <algorithm>

#include "gfx/render_state/integer_part.h"
#include "gfx/render_state/state_stacks.h"
#include "gfx/textures/texture_surfaces.h"
#include "script/runtime_values.h"
#include "script/script_device.h"

namespace {

// Sampler 0's filters and address modes, saved around the blur.
struct SamplerZero {
    DWORD magFilter = 0, minFilter = 0, addressU = 0, addressV = 0;

    void save(IDirect3DDevice9* d)
    {
        d->GetSamplerState(0, D3DSAMP_MAGFILTER, &magFilter);
        d->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
        d->GetSamplerState(0, D3DSAMP_ADDRESSU, &addressU);
        d->GetSamplerState(0, D3DSAMP_ADDRESSV, &addressV);
    }
    void restore(IDirect3DDevice9* d) const
    {
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, magFilter);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, minFilter);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, addressU);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, addressV);
    }
};

// Ends the scene on the current target and begins one on `target`.
void switchTarget(IDirect3DDevice9* d, IDirect3DSurface9* target)
{
    d->EndScene();
    d->SetRenderTarget(0, target);
    d->BeginScene();
}

}  // namespace

DWORD blurTextureFactor(float weight, float strength)
{
    const int alpha = std::clamp(integerPart(weight * strength * 255.0f), 0, 255);
    return static_cast<DWORD>(alpha) << 24;
}

void executePostProcess(TextureHandle& first, TextureHandle& second, float strength, PostProcessHandle* blur)
{
    IDirect3DDevice9* d = device;
    PostProcessData* data = blur != nullptr ? blur->object : nullptr;
    if (d == nullptr || data == nullptr || data->vertexBuffer == nullptr || first.object == nullptr ||
        second.object == nullptr)
        return;

    IDirect3DSurface9* secondSurface = topLevel(second.object);
    IDirect3DSurface9* firstSurface = topLevel(first.object);
    IDirect3DSurface9* previous = nullptr;
    d->GetRenderTarget(0, &previous);
    if (secondSurface == nullptr || firstSurface == nullptr || previous == nullptr) {
        release(secondSurface);
        release(firstSurface);
        release(previous);
        return;
    }

    switchTarget(d, secondSurface);
    const RECT screen{0, 0, screenWidth, screenHeight};
    d->StretchRect(previous, &screen, firstSurface, nullptr, D3DTEXF_LINEAR);

    d->SetTexture(0, first.object);
    d->SetFVF(data->vertexFormat);
    d->SetStreamSource(0, data->vertexBuffer, 0, data->vertexStride);

    pushRenderState();
    pushTextureStageState(0);
    setTrackedRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    setTrackedRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    setTrackedRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    setTrackedStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    setTrackedStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    setTrackedStageState(0, D3DTSS_RESULTARG, D3DTA_CURRENT);

    SamplerZero saved;
    saved.save(d);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);

    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 0.0f, 0);
    setTrackedRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

    bool drawingIntoSecond = true;
    for (int i = 0; i < data->quadCount && i < kBlurQuads; ++i) {
        if (data->passCodes[i] == kPassToFirst) {
            switchTarget(d, firstSurface);
            d->SetTexture(0, second.object);
            drawingIntoSecond = false;
        } else if (data->passCodes[i] == kPassToSecond) {
            switchTarget(d, secondSurface);
            d->SetTexture(0, first.object);
            drawingIntoSecond = true;
        }
        d->SetRenderState(D3DRS_TEXTUREFACTOR, blurTextureFactor(data->weights[i], strength));
        d->DrawPrimitive(data->primitiveType, static_cast<UINT>(kBlurVerticesPerQuad * i), data->primitivesPerQuad);
    }

    saved.restore(d);
    d->EndScene();
    if (drawingIntoSecond)
        d->StretchRect(secondSurface, nullptr, firstSurface, nullptr, D3DTEXF_NONE);

    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderTarget(0, previous);
    d->BeginScene();
    d->SetTexture(0, nullptr);
    release(secondSurface);
    release(firstSurface);
    release(previous);

    popRenderState();
    popTextureStageState(0);
}
