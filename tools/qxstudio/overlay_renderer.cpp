/*
 * Draws an ImGui frame with the fixed-function pipeline of the Direct3D 9 layer. createFontTexture
 * copies ImGui's RGBA font atlas into a managed A8R8G8B8 texture and gives it to ImGui as a
 * texture ID. It must run before render, because draw commands carry that ID. render converts each
 * draw list's vertices to pre-transformed ones and issues one indexed user-pointer draw per
 * command, scissored to its clip rectangle. The whole device state is captured first and applied
 * after the overlay is drawn.
 */
#include "overlay_renderer.h"

#include <imgui.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace {

// Field order must match the FVF order: position with rhw, diffuse colour, one texture coordinate
// pair.
struct OverlayVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kOverlayFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// ImGui packs colours as R in the low byte; Direct3D wants B there.
D3DCOLOR argbOf(ImU32 abgr)
{
    // Swaps the low and third bytes: 0x80112233 becomes 0x80332211, with alpha and green kept.
    return (abgr & 0xFF00FF00u) | ((abgr & 0xFFu) << 16) | ((abgr >> 16) & 0xFFu);
}

void setOverlayStates(IDirect3DDevice9* d, const ImDrawData& data)
{
    // The viewport starts at the origin; DisplayPos is taken off every vertex and clip rectangle
    // instead.
    D3DVIEWPORT9 viewport{0, 0, DWORD(data.DisplaySize.x), DWORD(data.DisplaySize.y), 0.0f, 1.0f};
    d->SetViewport(&viewport);
    // Null shaders select the fixed-function pipeline, so the FVF and the texture stage states
    // take effect.
    d->SetPixelShader(nullptr);
    d->SetVertexShader(nullptr);
    d->SetFVF(kOverlayFvf);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Standard alpha blending: source times its alpha plus destination times one minus that alpha.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Needed so the SetScissorRect of each command clips.
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    // Texture times vertex colour, for both colour and alpha. Stage 1 is disabled so stages the
    // demo left on do not add to the result.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}

}  // namespace

OverlayRenderer::OverlayRenderer(IDirect3DDevice9* device) : device_(device) {}

OverlayRenderer::~OverlayRenderer()
{
    if (fontTexture_ != nullptr)
        fontTexture_->Release();
}

bool OverlayRenderer::createFontTexture()
{
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (FAILED(device_->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                      &fontTexture_, nullptr)))
        return false;
    D3DLOCKED_RECT locked{};
    // On failure the texture is kept, and the destructor releases it, but ImGui gets no texture
    // ID.
    if (FAILED(fontTexture_->LockRect(0, &locked, nullptr, 0)))
        return false;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch);
        // Source rows are packed at width pixels, while destination rows are Pitch bytes apart,
        // which can be wider.
        const auto* source = reinterpret_cast<const ImU32*>(pixels) + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            row[x] = argbOf(source[x]);
    }
    fontTexture_->UnlockRect(0);
    io.Fonts->SetTexID(static_cast<ImTextureID>(fontTexture_));
    return true;
}

void OverlayRenderer::render(const ImDrawData& data)
{
    // Nothing is drawn for a zero-sized display or an empty frame.
    if (data.DisplaySize.x <= 0.0f || data.DisplaySize.y <= 0.0f || data.CmdListsCount == 0)
        return;
    IDirect3DStateBlock9* saved = nullptr;
    // Without a state block the overlay is skipped rather than leaving its states on the device.
    if (FAILED(device_->CreateStateBlock(D3DSBT_ALL, &saved)))
        return;
    device_->BeginScene();
    setOverlayStates(device_, data);

    std::vector<OverlayVertex> vertices;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // Rebuilt for each list, because a command's indices refer only to its own list's
        // vertices.
        vertices.resize(std::size_t(list.VtxBuffer.Size));
        for (int i = 0; i < list.VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list.VtxBuffer[i];
            // Pixel centres sit on integer coordinates here, half a pixel
            // from where ImGui puts them.
            vertices[std::size_t(i)] = {v.pos.x - data.DisplayPos.x - 0.5f, v.pos.y - data.DisplayPos.y - 0.5f,
                                        0.0f, 1.0f, argbOf(v.col), v.uv.x, v.uv.y};
        }
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr || command.ElemCount == 0)
                continue;
            // ClipRect holds x1, y1, x2, y2 in ImGui coordinates; an empty or inverted rectangle
            // is skipped.
            const RECT clip{LONG(command.ClipRect.x - data.DisplayPos.x), LONG(command.ClipRect.y - data.DisplayPos.y),
                            LONG(command.ClipRect.z - data.DisplayPos.x), LONG(command.ClipRect.w - data.DisplayPos.y)};
            if (clip.right <= clip.left || clip.bottom <= clip.top)
                continue;
            device_->SetScissorRect(&clip);
            device_->SetTexture(0, static_cast<IDirect3DTexture9*>(command.GetTexID()));
            // ElemCount/3 triangles, with the index format matched to the size of ImDrawIdx and
            // the whole vertex array given as the range.
            device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(vertices.size()), command.ElemCount / 3,
                                            list.IdxBuffer.Data + command.IdxOffset,
                                            sizeof(ImDrawIdx) == 2 ? D3DFMT_INDEX16 : D3DFMT_INDEX32,
                                            vertices.data(), sizeof(OverlayVertex));
        }
    }
    device_->EndScene();
    // Applied after EndScene, restoring the viewport, shaders, scissor, textures and every render
    // state changed above.
    saved->Apply();
    saved->Release();
}
