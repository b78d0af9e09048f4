#pragma once
// A prepared blur: its vertex buffer of seventeen shifted screen quads, their
// weights and pass codes, and a reserved common render target of its size.

#include "database/delete_destruct.h"
#include "database/smart_pointer.h"
#include "gfx/postprocess/blur_layout.h"
#include "gfx/textures/texture_handles.h"
#include "platform/d3d9/d3d9.h"

class PostProcessData {
public:
    PostProcessData() = default;
    PostProcessData(const PostProcessData&) = delete;
    PostProcessData& operator=(const PostProcessData&) = delete;
    virtual ~PostProcessData();

    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    float weights[kBlurQuads] = {};
    int passCodes[kBlurQuads] = {};
    DWORD vertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLESTRIP;
    UINT primitivesPerQuad = 2;
    int quadCount = kBlurQuads;
    UINT bytesPerQuad = kBlurVerticesPerQuad * sizeof(BlurVertex);
    UINT vertexStride = sizeof(BlurVertex);
    TextureHandle reservedTarget;
};

// The script `postProcess`: a handle that deletes the data with its last copy.
using PostProcessHandle = QXSmartPointer<PostProcessData, DeleteDestruct>;
