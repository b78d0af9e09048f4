#include "gfx/textures/render_target_pool.h"

#include "gfx/textures/texture_create.h"

std::vector<RenderTargetPoolEntry>& renderTargetPool()
{
    if (DemoSession* session = DemoSession::active())
        return session->state<RenderTargetPool>().entries;
    // Never freed: its textures must not be released after the device is gone.
    static auto* spare = new std::vector<RenderTargetPoolEntry>;
    return *spare;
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
