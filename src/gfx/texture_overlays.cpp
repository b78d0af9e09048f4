#include "gfx/texture_overlays.h"

#include "app/runtime_values.h"
#include "script/script_device.h"

namespace {

constexpr DWORD OVERLAY_FVF = D3DFVF_XYZRHW | D3DFVF_TEX1;
constexpr DWORD SHADER_OVERLAY_FVF = D3DFVF_XYZ | D3DFVF_TEX1;

std::array<OverlayVertex, 4> corners(float left, float top, float right, float bottom)
{
    return {{{left, top, 0.0f, 1.0f, 0.0f, 0.0f},
             {right, top, 0.0f, 1.0f, 1.0f, 0.0f},
             {left, bottom, 0.0f, 1.0f, 0.0f, 1.0f},
             {right, bottom, 0.0f, 1.0f, 1.0f, 1.0f}}};
}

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

std::array<OverlayVertex, 4> overlayVertices(int x, int y, int width, int height)
{
    return corners(float(x), float(y), float(x + width), float(y + height));
}

std::array<OverlayVertex, 4> scaledOverlayVertices(float cx, float cy, float sx, float sy, int width, int height)
{
    float centreX = cx * float(width) + float(width / 2);
    float centreY = cy * float(height) + float(height / 2);
    float halfX = 0.5f * sx * float(width);
    float halfY = 0.5f * sy * float(height);
    return corners(centreX - halfX, centreY - halfY, centreX + halfX, centreY + halfY);
}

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
    if (!device || !texture->object)
        return;
    const std::array<ShaderOverlayVertex, 4> vertices = {{{-1.0f, -1.0f, 0.0f, 0.0f, 0.0f},
                                                          {1.0f, -1.0f, 0.0f, 1.0f, 0.0f},
                                                          {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
                                                          {1.0f, 1.0f, 0.0f, 1.0f, 1.0f}}};
    drawStrip(texture->object, SHADER_OVERLAY_FVF, vertices);
}
