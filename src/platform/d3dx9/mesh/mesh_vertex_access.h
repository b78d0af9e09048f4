#pragma once
// Reading and writing float elements of a locked ID3DXBaseMesh, and its
// triangle indices, for the functions that compute per-vertex data.

#include "platform/d3dx9/mesh/d3dx9mesh.h"

#include <cstring>
#include <vector>

namespace qxd3dx {

class MeshVertexAccess {
public:
    // Locks the mesh's vertex buffer; ok() is false when that fails.
    explicit MeshVertexAccess(ID3DXBaseMesh* mesh);
    ~MeshVertexAccess();
    MeshVertexAccess(const MeshVertexAccess&) = delete;
    MeshVertexAccess& operator=(const MeshVertexAccess&) = delete;

    bool ok() const { return data_ != nullptr; }
    // The element of this usage and index, or null.
    const D3DVERTEXELEMENT9* find(BYTE usage, BYTE index) const;
    // Float components of an element (zero beyond the element's size).
    D3DXVECTOR3 read3(const D3DVERTEXELEMENT9& e, DWORD vertex) const;
    D3DXVECTOR2 read2(const D3DVERTEXELEMENT9& e, DWORD vertex) const;
    void write3(const D3DVERTEXELEMENT9& e, DWORD vertex, const D3DXVECTOR3& v);
    DWORD vertexCount() const { return vertexCount_; }
    const std::vector<DWORD>& indices() const { return indices_; }

private:
    ID3DXBaseMesh* mesh_;
    BYTE* data_ = nullptr;
    DWORD stride_;
    DWORD vertexCount_;
    D3DVERTEXELEMENT9 elements_[MAX_FVF_DECL_SIZE];
    std::vector<DWORD> indices_;
};

// Whether an element holds at least `components` floats.
bool hasFloats(const D3DVERTEXELEMENT9* e, int components);

}  // namespace qxd3dx
