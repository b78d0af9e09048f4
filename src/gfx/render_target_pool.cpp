#include "gfx/render_target_pool.h"

#include "gfx/texture_create.h"

std::vector<RenderTargetPoolEntry>& renderTargetPool()
{
    // Never freed: the textures must not be released after the device is gone.
    static auto* pool = new std::vector<RenderTargetPoolEntry>;
    return *pool;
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
