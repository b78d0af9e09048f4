#include "gfx/textures/texture_overlays.h"

#include "script/runtime_values.h"
#include "gfx/textures/overlay_vertices.h"
#include "script/script_device.h"

namespace {

constexpr DWORD OVERLAY_FVF = D3DFVF_XYZRHW | D3DFVF_TEX1;
constexpr DWORD SHADER_OVERLAY_FVF = D3DFVF_XYZ | D3DFVF_TEX1;

template <typename Vertex>
void drawStrip(IDirect3DTexture9* texture, DWORD fvf, const std::array<Vertex, 4>& vertices)
{
    device->SetTexture(0, texture);
    device->SetFVF(fvf);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices.data(), sizeof(Vertex));
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

}  // namespace

void renderOverlay(int x, int y, TextureHandle* texture)
{
    if (device && texture->object)
        drawStrip(texture->object, OVERLAY_FVF, overlayVertices(x, y, screenWidth, screenHeight));
}

void renderScaledOverlay(float cx, float cy, float sx, float sy, TextureHandle* texture)
{
    if (device && texture->object)
        drawStrip(texture->object, OVERLAY_FVF, scaledOverlayVertices(cx, cy, sx, sy, screenWidth, screenHeight));
}

void renderOverlayForVertexShader(int, int, TextureHandle* texture)
{
    if (device && texture->object)
        drawStrip(texture->object, SHADER_OVERLAY_FVF, shaderOverlayVertices());
}
