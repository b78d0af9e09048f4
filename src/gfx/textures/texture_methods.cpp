#include "gfx/textures/texture_methods.h"

#include "gfx/textures/texture_surfaces.h"
#include "script/runtime_values.h"
#include "script/script_device.h"
#include "script/demo_session.h"

namespace {

constexpr D3DCOLOR RENDER_TO_TEXTURE_CLEAR = 0xFF646464;

}  // namespace

void setCurrentTexture(int stage, TextureHandle* texture)
{
    if (device && texture->object)
        device->SetTexture(DWORD(stage), texture->object);
}

void removeCurrentTexture(int stage, TextureHandle*)
{
    if (device)
        device->SetTexture(DWORD(stage), nullptr);
}

void copyFromBackBuffer(TextureHandle* texture)
{
    if (!device || !texture->object)
        return;
    IDirect3DSurface9* renderTarget = nullptr;
    device->GetRenderTarget(0, &renderTarget);
    IDirect3DSurface9* level = topLevel(texture->object);
    if (renderTarget && level) {
        RECT source = {0, 0, screenWidth, screenHeight};
        device->StretchRect(renderTarget, &source, level, nullptr, D3DTEXF_LINEAR);
    }
    release(level);
    release(renderTarget);
}

void copyTextureTo(TextureHandle& target, TextureHandle* texture)
{
    if (!device || !texture->object || !target.object)
        return;
    IDirect3DSurface9* source = topLevel(texture->object);
    IDirect3DSurface9* destination = topLevel(target.object);
    if (source && destination)
        device->StretchRect(source, nullptr, destination, nullptr, D3DTEXF_NONE);
    release(destination);
    release(source);
}

void renderToTexture(const std::string& scriplet, const std::string& function, TextureHandle* texture)
{
    if (!device || !texture->object)
        return;
    IDirect3DSurface9* level = topLevel(texture->object);
    if (!level)
        return;
    IDirect3DSurface9* previous = nullptr;
    device->GetRenderTarget(0, &previous);
    device->SetRenderTarget(0, level);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, RENDER_TO_TEXTURE_CLEAR, 1.0f, 0);
    device->BeginScene();
    if (DemoSession* session = DemoSession::active())
        session->host.callScriptFunction(scriplet, function);
    device->EndScene();
    device->SetRenderTarget(0, previous);
    release(previous);
    release(level);
}
