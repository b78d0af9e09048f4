#include "gfx/textures/render_target_pool.h"

#include "gfx/textures/texture_create.h"

std::vector<RenderTargetPoolEntry>& renderTargetPool()
{
    return DemoSession::activeState<RenderTargetPool>().entries;
}

TextureHandle getCommonRenderTarget(int id, int mipmapped, int width, int height)
{
    std::vector<RenderTargetPoolEntry>& pool = renderTargetPool();
    for (const RenderTargetPoolEntry& entry : pool) {
        if (entry.id == id && entry.width == width && entry.height == height && entry.mipmapped == mipmapped)
            return entry.target;
    }
    TextureHandle target =
        mipmapped ? createMipmappedRenderTarget(width, height) : createRenderTarget(width, height);
    pool.push_back({1, width, height, id, target, mipmapped});
    return target;
}
