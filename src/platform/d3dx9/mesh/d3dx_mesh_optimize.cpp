// Optimize and OptimizeInplace: faces sorted by attribute (stable), and the
// attribute table that describes the sorted runs. Vertices keep their order,
// so each range spans the lowest to highest vertex its faces use.
#include "platform/d3dx9/mesh/d3dx_mesh.h"

#include <algorithm>
#include <numeric>

namespace qxd3dx {

HRESULT Mesh::OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                              ID3DXBuffer** vertexRemap)
{
    if (attributeLocks_ > 0) return D3DERR_INVALIDCALL;
    std::vector<DWORD> order(numFaces_);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return attributes_[a] < attributes_[b]; });

    const std::vector<DWORD> indices = readIndices();
    std::vector<DWORD> sorted(indices.size());
    std::vector<DWORD> attributes(numFaces_);
    std::vector<DWORD> newIndexOf(numFaces_);
    for (DWORD f = 0; f < numFaces_; ++f) {
        std::copy_n(indices.begin() + std::ptrdiff_t(order[f]) * 3, 3, sorted.begin() + std::ptrdiff_t(f) * 3);
        attributes[f] = attributes_[order[f]];
        newIndexOf[order[f]] = f;
    }
    writeIndices(sorted);
    attributes_ = attributes;

    attributeTable_.clear();
    for (DWORD f = 0; f < numFaces_;) {
        D3DXATTRIBUTERANGE range{attributes_[f], f, 0, 0xFFFFFFFFu, 0};
        DWORD lastVertex = 0;
        for (; f < numFaces_ && attributes_[f] == range.AttribId; ++f) {
            ++range.FaceCount;
            for (int k = 0; k < 3; ++k) {
                range.VertexStart = std::min(range.VertexStart, sorted[f * 3 + k]);
                lastVertex = std::max(lastVertex, sorted[f * 3 + k]);
            }
        }
        range.VertexCount = lastVertex - range.VertexStart + 1;
        attributeTable_.push_back(range);
    }

    if (faceRemap) std::copy(order.begin(), order.end(), faceRemap);
    if (adjacencyOut) {
        // The old adjacency, or one computed from exact positions, renumbered.
        std::vector<DWORD> old(size_t(numFaces_) * 3);
        if (adjacencyIn) {
            std::copy(adjacencyIn, adjacencyIn + old.size(), old.begin());
        } else {
            old = adjacencyFromPointReps(indices, pointRepsFromPositions(readPositions(), 0.0f));
        }
        for (DWORD f = 0; f < numFaces_; ++f) {
            for (int k = 0; k < 3; ++k) {
                DWORD g = old[size_t(order[f]) * 3 + k];
                adjacencyOut[f * 3 + k] = g < numFaces_ ? newIndexOf[g] : 0xFFFFFFFFu;
            }
        }
    }
    if (vertexRemap) {
        HRESULT hr = D3DXCreateBuffer(numVertices_ * 4, vertexRemap);
        if (FAILED(hr)) return hr;
        DWORD* remap = static_cast<DWORD*>((*vertexRemap)->GetBufferPointer());
        std::iota(remap, remap + numVertices_, 0u);
    }
    (void)flags;
    return D3D_OK;
}

HRESULT Mesh::Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                       ID3DXBuffer** vertexRemap, ID3DXMesh** optMesh)
{
    if (!optMesh) return D3DERR_INVALIDCALL;
    *optMesh = nullptr;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    GetDeclaration(declaration);
    ID3DXMesh* clone = nullptr;
    // The optimisation flags are not mesh options.
    HRESULT hr = CloneMesh(flags & 0x000FFFFF, declaration, device_, &clone);
    if (FAILED(hr)) return hr;
    hr = clone->OptimizeInplace(flags, adjacencyIn, adjacencyOut, faceRemap, vertexRemap);
    if (FAILED(hr)) {
        clone->Release();
        return hr;
    }
    *optMesh = clone;
    return D3D_OK;
}

}  // namespace qxd3dx
