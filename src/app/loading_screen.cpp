#include "app/loading_screen.h"

#include <cstdlib>
#include <string>

#include "gfx/textures/data_handler_texture.h"
#include "database/qx_database.h"
#include "platform/win32/key_state.h"
#include "script/script_device.h"

namespace {

TextureHandle loaderImage;
TextureHandle loaderBarImage;
int loaderWidth = 0;
int loaderHeight = 0;

struct LoaderVertex {
    float x, y, z, rhw;
    float u, v;
};
static_assert(sizeof(LoaderVertex) == 24);

constexpr DWORD kLoaderFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

void loadLoaderTexture(const char* name, TextureHandle& image)
{
    if (currentDatabase == nullptr)
        return;
    QXDataHandler_Texture loader;
    std::string error;
    currentDatabase->loadData(name, loader, image, 0, error);
}

} // namespace

void initLoadingScreen()
{
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)) && target != nullptr) {
        D3DSURFACE_DESC description{};
        target->GetDesc(&description);
        target->Release();
        loaderWidth = static_cast<int>(description.Width);
        loaderHeight = static_cast<int>(description.Height);
    }
    loadLoaderTexture("loader.jpg", loaderImage);
    loadLoaderTexture("loader_bar.jpg", loaderBarImage);
}

void releaseLoadingScreen()
{
    loaderImage = TextureHandle();
    loaderBarImage = TextureHandle();
    loaderWidth = 0;
    loaderHeight = 0;
}

void drawLoadingScreen(float progress)
{
    if (GetAsyncKeyState(VK_ESCAPE) != 0)
        std::exit(1);

    device->BeginScene();
    const float grey = 255.0f - progress * 255.0f;
    const DWORD g = static_cast<DWORD>(static_cast<int>(grey)) & 0xFF;
    const D3DCOLOR clearColour = 0xFF000000u | g << 16 | g << 8 | g;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    drawLoaderImage(loaderImage, 1.0f);
    drawLoaderImage(loaderBarImage, progress);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

void drawLoaderImage(const TextureHandle& image, float f)
{
    if (image.object == nullptr)
        return;
    device->SetTexture(0, image.object);
    const float w = static_cast<float>(loaderWidth);
    const float h = static_cast<float>(loaderHeight);
    const LoaderVertex vertices[4] = {
        {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {w * f, 0.0f, 0.0f, 1.0f, f, 0.0f},
        {0.0f, h, 0.0f, 1.0f, 0.0f, 1.0f},
        {w * f, h, 0.0f, 1.0f, f, 1.0f},
    };
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(kLoaderFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(LoaderVertex));
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}
