// CloneMesh and CloneMeshFVF: the same faces, attributes and attribute table
// in another vertex layout, index size or pool.
#include "platform/d3d9/vertex_format.h"
#include "platform/d3dx9/mesh/d3dx_mesh.h"

#include <algorithm>
#include <cstring>

namespace qxd3dx {

namespace {

// Number of float components of a float element type, or 0.
int floatComponents(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 1;
    case D3DDECLTYPE_FLOAT2: return 2;
    case D3DDECLTYPE_FLOAT3: return 3;
    case D3DDECLTYPE_FLOAT4: return 4;
    default: return 0;
    }
}

// Copies one element value between layouts: bytes as they are for equal
// types, component by component between float types (w of a widened
// position is 1), zero otherwise.
void convertElement(const BYTE* src, BYTE srcType, BYTE* dst, BYTE dstType, BYTE usage)
{
    if (srcType == dstType) {
        std::memcpy(dst, src, qxd3d9::declTypeSize(srcType));
        return;
    }
    const int from = floatComponents(srcType), to = floatComponents(dstType);
    if (from && to) {
        float values[4] = {0, 0, 0, usage == D3DDECLUSAGE_POSITION ? 1.0f : 0.0f};
        std::memcpy(values, src, size_t(std::min(from, 4)) * 4);
        std::memcpy(dst, values, size_t(to) * 4);
    }
}

}  // namespace

HRESULT Mesh::CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                        ID3DXMesh** cloneMesh)
{
    if (!cloneMesh || !declaration) return D3DERR_INVALIDCALL;
    *cloneMesh = nullptr;
    std::vector<D3DVERTEXELEMENT9> elements(declaration, declaration + D3DXGetDeclLength(declaration));
    HRESULT hr;
    Mesh* clone = Mesh::create(numFaces_, numVertices_, options, elements, device ? device : device_, &hr);
    if (!clone) return hr;

    void* srcData = nullptr;
    void* dstData = nullptr;
    if (SUCCEEDED(hr = vertexBuffer_->Lock(0, 0, &srcData, D3DLOCK_READONLY))) {
        if (SUCCEEDED(hr = clone->vertexBuffer_->Lock(0, 0, &dstData, 0))) {
            const BYTE* src = static_cast<const BYTE*>(srcData);
            BYTE* dst = static_cast<BYTE*>(dstData);
            std::memset(dst, 0, size_t(numVertices_) * clone->stride_);
            for (const D3DVERTEXELEMENT9& d : clone->elements_) {
                auto s = std::find_if(elements_.begin(), elements_.end(), [&](const D3DVERTEXELEMENT9& e) {
                    return e.Usage == d.Usage && e.UsageIndex == d.UsageIndex;
                });
                if (s == elements_.end()) continue;
                for (DWORD v = 0; v < numVertices_; ++v) {
                    convertElement(src + size_t(v) * stride_ + s->Offset, s->Type,
                                   dst + size_t(v) * clone->stride_ + d.Offset, d.Type, d.Usage);
                }
            }
            clone->vertexBuffer_->Unlock();
        }
        vertexBuffer_->Unlock();
    }
    if (FAILED(hr)) {
        clone->Release();
        return hr;
    }
    clone->writeIndices(readIndices());
    clone->attributes_ = attributes_;
    clone->attributeTable_ = attributeTable_;
    *cloneMesh = clone;
    return D3D_OK;
}

HRESULT Mesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** cloneMesh)
{
    if (!cloneMesh) return D3DERR_INVALIDCALL;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    HRESULT hr = D3DXDeclaratorFromFVF(fvf, declaration);
    if (FAILED(hr)) return hr;
    return CloneMesh(options, declaration, device, cloneMesh);
}

}  // namespace qxd3dx
