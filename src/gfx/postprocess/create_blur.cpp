#include "gfx/postprocess/create_blur.h"

#include <cstring>

#include "gfx/textures/render_target_pool.h"
#include "script/script_device.h"

PostProcessHandle createBlur(int width, int height, double radius)
{
    auto* data = new PostProcessData;
    PostProcessHandle handle = ownedHandle<PostProcessHandle>(data);
    const BlurLayout layout = makeBlurLayout(width, height, radius);
    const UINT length = kBlurQuads * data->bytesPerQuad;
    if (device != nullptr &&
        SUCCEEDED(device->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY, data->vertexFormat, D3DPOOL_DEFAULT,
                                             &data->vertexBuffer, nullptr))) {
        void* bytes = nullptr;
        if (SUCCEEDED(data->vertexBuffer->Lock(0, 0, &bytes, 0)) && bytes != nullptr) {
            std::memcpy(bytes, layout.vertices.data(), length);
            data->vertexBuffer->Unlock();
        }
    } else {
        data->vertexBuffer = nullptr;
    }
    for (int i = 0; i < kBlurQuads; ++i) {
        data->weights[i] = layout.weights[static_cast<std::size_t>(i)];
        data->passCodes[i] = layout.passCodes[static_cast<std::size_t>(i)];
    }
    data->reservedTarget = getCommonRenderTarget(-1, 0, width, height);
    return handle;
}
