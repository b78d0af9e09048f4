#include "gfx/textures/overlay_vertices.h"

namespace {

std::array<OverlayVertex, 4> corners(float left, float top, float right, float bottom)
{
    return {{{left, top, 0.0f, 1.0f, 0.0f, 0.0f},
             {right, top, 0.0f, 1.0f, 1.0f, 0.0f},
             {left, bottom, 0.0f, 1.0f, 0.0f, 1.0f},
             {right, bottom, 0.0f, 1.0f, 1.0f, 1.0f}}};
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

std::array<ShaderOverlayVertex, 4> shaderOverlayVertices()
{
    return {{{-1.0f, -1.0f, 0.0f, 0.0f, 0.0f},
             {1.0f, -1.0f, 0.0f, 1.0f, 0.0f},
             {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
             {1.0f, 1.0f, 0.0f, 1.0f, 1.0f}}};
}
