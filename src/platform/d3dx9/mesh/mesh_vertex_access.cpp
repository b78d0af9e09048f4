#include "platform/d3dx9/mesh/mesh_vertex_access.h"

namespace qxd3dx {

namespace {

int floatCount(BYTE type)
{
    return (type <= D3DDECLTYPE_FLOAT4) ? int(type) + 1 : 0;
}

}  // namespace

bool hasFloats(const D3DVERTEXELEMENT9* e, int components) { return e && floatCount(e->Type) >= components; }

MeshVertexAccess::MeshVertexAccess(ID3DXBaseMesh* mesh)
    : mesh_(mesh), stride_(mesh->GetNumBytesPerVertex()), vertexCount_(mesh->GetNumVertices())
{
    mesh->GetDeclaration(elements_);
    void* indexData = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData))) return;
    indices_.resize(size_t(mesh->GetNumFaces()) * 3);
    const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
    for (size_t i = 0; i < indices_.size(); ++i) {
        indices_[i] = wide ? static_cast<const DWORD*>(indexData)[i] : static_cast<const WORD*>(indexData)[i];
    }
    mesh->UnlockIndexBuffer();
    void* vertexData = nullptr;
    if (FAILED(mesh->LockVertexBuffer(0, &vertexData))) return;
    data_ = static_cast<BYTE*>(vertexData);
}

MeshVertexAccess::~MeshVertexAccess()
{
    if (data_) mesh_->UnlockVertexBuffer();
}

const D3DVERTEXELEMENT9* MeshVertexAccess::find(BYTE usage, BYTE index) const
{
    for (const D3DVERTEXELEMENT9* e = elements_; e->Stream != 0xFF; ++e) {
        if (e->Usage == usage && e->UsageIndex == index) return e;
    }
    return nullptr;
}

D3DXVECTOR3 MeshVertexAccess::read3(const D3DVERTEXELEMENT9& e, DWORD vertex) const
{
    float f[4] = {0, 0, 0, 0};
    std::memcpy(f, data_ + size_t(vertex) * stride_ + e.Offset, size_t(std::min(floatCount(e.Type), 3)) * 4);
    return D3DXVECTOR3(f[0], f[1], f[2]);
}

D3DXVECTOR2 MeshVertexAccess::read2(const D3DVERTEXELEMENT9& e, DWORD vertex) const
{
    float f[2] = {0, 0};
    std::memcpy(f, data_ + size_t(vertex) * stride_ + e.Offset, size_t(std::min(floatCount(e.Type), 2)) * 4);
    return D3DXVECTOR2(f[0], f[1]);
}

void MeshVertexAccess::write3(const D3DVERTEXELEMENT9& e, DWORD vertex, const D3DXVECTOR3& v)
{
    const float f[3] = {v.x, v.y, v.z};
    std::memcpy(data_ + size_t(vertex) * stride_ + e.Offset, f, size_t(std::min(floatCount(e.Type), 3)) * 4);
}

}  // namespace qxd3dx
