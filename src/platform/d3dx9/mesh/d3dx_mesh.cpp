// ID3DXMesh: creation, buffers, locks, attributes and drawing.
#include "platform/d3dx9/mesh/d3dx_mesh.h"

#include "platform/d3d9/vertex_format.h"
#include "platform/d3dx9/mesh/com_helpers.h"

#include <algorithm>
#include <cstring>
#include <new>

const GUID IID_ID3DXBaseMesh = {0x7ed943dd, 0x52e8, 0x40b5, {0xa8, 0xd8, 0x76, 0x68, 0x5c, 0x40, 0x63, 0x30}};
const GUID IID_ID3DXMesh = {0x4020e5c2, 0x1403, 0x4929, {0x88, 0x3f, 0xe2, 0xe8, 0x49, 0xfa, 0xc1, 0x95}};

namespace qxd3dx {

namespace {

D3DPOOL poolFor(DWORD options, DWORD systemMem, DWORD managed)
{
    if (options & systemMem) return D3DPOOL_SYSTEMMEM;
    if (options & managed) return D3DPOOL_MANAGED;
    return D3DPOOL_DEFAULT;
}

DWORD usageFor(DWORD options, DWORD writeOnly, DWORD dynamic, DWORD software)
{
    DWORD usage = 0;
    if (options & writeOnly) usage |= D3DUSAGE_WRITEONLY;
    if (options & dynamic) usage |= D3DUSAGE_DYNAMIC;
    if (options & software) usage |= D3DUSAGE_SOFTWAREPROCESSING;
    return usage;
}

}  // namespace

Mesh::Mesh(IDirect3DDevice9* device, DWORD numFaces, DWORD numVertices, DWORD options)
    : device_(device), numFaces_(numFaces), numVertices_(numVertices), options_(options), attributes_(numFaces, 0)
{
    device_->AddRef();
}

Mesh::~Mesh()
{
    if (declaration_) declaration_->Release();
    if (vertexBuffer_) vertexBuffer_->Release();
    if (indexBuffer_) indexBuffer_->Release();
    device_->Release();
}

Mesh* Mesh::create(DWORD numFaces, DWORD numVertices, DWORD options, const std::vector<D3DVERTEXELEMENT9>& elements,
                   IDirect3DDevice9* device, HRESULT* result)
{
    *result = D3DERR_INVALIDCALL;
    if (!device || numFaces == 0 || numVertices == 0) return nullptr;
    // 16-bit indices address at most 65535 vertices; three per face must fit in 32 bits of bytes.
    if (!(options & D3DXMESH_32BIT) && numVertices > 0xFFFF) return nullptr;
    if (numFaces > 0x7FFFFFFF / 12 || (options & (D3DXMESH_POINTS | D3DXMESH_RTPATCHES | D3DXMESH_NPATCHES))) {
        return nullptr;
    }
    Mesh* mesh = new (std::nothrow) Mesh(device, numFaces, numVertices, options);
    if (!mesh) {
        *result = E_OUTOFMEMORY;
        return nullptr;
    }
    HRESULT hr = mesh->makeDeclaration(elements);
    if (SUCCEEDED(hr) && (uint64_t(numVertices) * mesh->stride_ > 0x7FFFFFFF)) hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) {
        hr = device->CreateVertexBuffer(numVertices * mesh->stride_,
                                        usageFor(options, D3DXMESH_VB_WRITEONLY, D3DXMESH_VB_DYNAMIC,
                                                 D3DXMESH_VB_SOFTWAREPROCESSING),
                                        mesh->fvf_, poolFor(options, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED),
                                        &mesh->vertexBuffer_, nullptr);
    }
    if (SUCCEEDED(hr)) {
        const bool wide = (options & D3DXMESH_32BIT) != 0;
        hr = device->CreateIndexBuffer(numFaces * 3 * (wide ? 4 : 2),
                                       usageFor(options, D3DXMESH_IB_WRITEONLY, D3DXMESH_IB_DYNAMIC,
                                                D3DXMESH_IB_SOFTWAREPROCESSING),
                                       wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                       poolFor(options, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED), &mesh->indexBuffer_,
                                       nullptr);
    }
    if (FAILED(hr)) {
        mesh->Release();
        *result = hr;
        return nullptr;
    }
    *result = D3D_OK;
    return mesh;
}

HRESULT Mesh::makeDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements)
{
    std::vector<D3DVERTEXELEMENT9> withEnd = elements;
    withEnd.push_back(D3DVERTEXELEMENT9 D3DDECL_END());
    std::vector<D3DVERTEXELEMENT9> checked;
    if (!qxd3d9::readDeclaration(withEnd.data(), &checked)) return D3DERR_INVALIDCALL;
    const UINT stride = D3DXGetDeclVertexSize(withEnd.data(), 0);
    if (stride == 0) return D3DERR_INVALIDCALL;
    for (const D3DVERTEXELEMENT9& e : elements) {
        if (e.Stream != 0) return D3DERR_INVALIDCALL;  // a mesh keeps every vertex in one stream
    }
    IDirect3DVertexDeclaration9* declaration = nullptr;
    HRESULT hr = device_->CreateVertexDeclaration(withEnd.data(), &declaration);
    if (FAILED(hr)) return hr;
    if (declaration_) declaration_->Release();
    declaration_ = declaration;
    elements_ = elements;
    stride_ = stride;
    DWORD fvf = 0;
    fvf_ = SUCCEEDED(D3DXFVFFromDeclarator(withEnd.data(), &fvf)) && D3DXGetFVFVertexSize(fvf) == stride ? fvf : 0;
    return D3D_OK;
}

HRESULT Mesh::QueryInterface(REFIID riid, void** object)
{
    return queryInterface(this, riid, {IID_ID3DXMesh, IID_ID3DXBaseMesh}, object);
}

ULONG Mesh::Release()
{
    ULONG remaining = --refCount_;
    if (remaining == 0) delete this;
    return remaining;
}

HRESULT Mesh::GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    if (!declaration) return D3DERR_INVALIDCALL;
    std::copy(elements_.begin(), elements_.end(), declaration);
    declaration[elements_.size()] = D3DVERTEXELEMENT9 D3DDECL_END();
    return D3D_OK;
}

HRESULT Mesh::GetDevice(IDirect3DDevice9** device)
{
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT Mesh::GetVertexBuffer(IDirect3DVertexBuffer9** vertexBuffer)
{
    if (!vertexBuffer) return D3DERR_INVALIDCALL;
    vertexBuffer_->AddRef();
    *vertexBuffer = vertexBuffer_;
    return D3D_OK;
}

HRESULT Mesh::GetIndexBuffer(IDirect3DIndexBuffer9** indexBuffer)
{
    if (!indexBuffer) return D3DERR_INVALIDCALL;
    indexBuffer_->AddRef();
    *indexBuffer = indexBuffer_;
    return D3D_OK;
}

HRESULT Mesh::LockVertexBuffer(DWORD flags, void** data) { return vertexBuffer_->Lock(0, 0, data, flags); }
HRESULT Mesh::UnlockVertexBuffer() { return vertexBuffer_->Unlock(); }
HRESULT Mesh::LockIndexBuffer(DWORD flags, void** data) { return indexBuffer_->Lock(0, 0, data, flags); }
HRESULT Mesh::UnlockIndexBuffer() { return indexBuffer_->Unlock(); }

HRESULT Mesh::LockAttributeBuffer(DWORD flags, DWORD** data)
{
    if (!data) return D3DERR_INVALIDCALL;
    // Writing the attributes makes the attribute table stale, so it goes.
    if (!(flags & D3DLOCK_READONLY)) attributeTable_.clear();
    ++attributeLocks_;
    *data = attributes_.data();
    return D3D_OK;
}

HRESULT Mesh::UnlockAttributeBuffer()
{
    if (attributeLocks_ == 0) return D3DERR_INVALIDCALL;
    --attributeLocks_;
    return D3D_OK;
}

HRESULT Mesh::GetAttributeTable(D3DXATTRIBUTERANGE* attribTable, DWORD* attribTableSize)
{
    if (attribTableSize) *attribTableSize = DWORD(attributeTable_.size());
    if (attribTable) std::copy(attributeTable_.begin(), attributeTable_.end(), attribTable);
    return D3D_OK;
}

HRESULT Mesh::SetAttributeTable(const D3DXATTRIBUTERANGE* attribTable, DWORD attribTableSize)
{
    if (attribTableSize && !attribTable) return D3DERR_INVALIDCALL;
    for (DWORD i = 0; i < attribTableSize; ++i) {
        const D3DXATTRIBUTERANGE& r = attribTable[i];
        if (uint64_t(r.FaceStart) + r.FaceCount > numFaces_ || uint64_t(r.VertexStart) + r.VertexCount > numVertices_) {
            return D3DERR_INVALIDCALL;
        }
    }
    attributeTable_.assign(attribTable, attribTable + attribTableSize);
    return D3D_OK;
}

HRESULT Mesh::DrawSubset(DWORD attribId)
{
    HRESULT hr = device_->SetVertexDeclaration(declaration_);
    if (SUCCEEDED(hr)) hr = device_->SetStreamSource(0, vertexBuffer_, 0, stride_);
    if (SUCCEEDED(hr)) hr = device_->SetIndices(indexBuffer_);
    if (FAILED(hr)) return hr;
    if (!attributeTable_.empty()) {
        for (const D3DXATTRIBUTERANGE& r : attributeTable_) {
            if (r.AttribId != attribId || r.FaceCount == 0) continue;
            return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, r.VertexStart, r.VertexCount, r.FaceStart * 3,
                                                 r.FaceCount);
        }
        return D3D_OK;
    }
    // Without a table: draw each run of consecutive faces with this attribute.
    for (DWORD f = 0; f < numFaces_;) {
        if (attributes_[f] != attribId) {
            ++f;
            continue;
        }
        DWORD start = f;
        while (f < numFaces_ && attributes_[f] == attribId) ++f;
        hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, numVertices_, start * 3, f - start);
        if (FAILED(hr)) return hr;
    }
    return D3D_OK;
}

std::vector<DWORD> Mesh::readIndices()
{
    std::vector<DWORD> indices(size_t(numFaces_) * 3);
    void* data = nullptr;
    if (FAILED(indexBuffer_->Lock(0, 0, &data, D3DLOCK_READONLY))) return indices;
    if (options_ & D3DXMESH_32BIT) {
        std::memcpy(indices.data(), data, indices.size() * 4);
    } else {
        const WORD* words = static_cast<const WORD*>(data);
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = words[i];
    }
    indexBuffer_->Unlock();
    return indices;
}

void Mesh::writeIndices(const std::vector<DWORD>& indices)
{
    void* data = nullptr;
    if (FAILED(indexBuffer_->Lock(0, 0, &data, 0))) return;
    if (options_ & D3DXMESH_32BIT) {
        std::memcpy(data, indices.data(), indices.size() * 4);
    } else {
        WORD* words = static_cast<WORD*>(data);
        for (size_t i = 0; i < indices.size(); ++i) words[i] = WORD(indices[i]);
    }
    indexBuffer_->Unlock();
}

std::vector<D3DXVECTOR3> Mesh::readPositions()
{
    std::vector<D3DXVECTOR3> positions(numVertices_, D3DXVECTOR3(0, 0, 0));
    auto it = std::find_if(elements_.begin(), elements_.end(),
                           [](const D3DVERTEXELEMENT9& e) { return e.Usage == D3DDECLUSAGE_POSITION; });
    if (it == elements_.end()) return positions;
    void* data = nullptr;
    if (FAILED(vertexBuffer_->Lock(0, 0, &data, D3DLOCK_READONLY))) return positions;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    for (DWORD v = 0; v < numVertices_; ++v) std::memcpy(&positions[v], bytes + size_t(v) * stride_ + it->Offset, 12);
    vertexBuffer_->Unlock();
    return positions;
}

HRESULT Mesh::UpdateSemantics(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    if (!declaration) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> elements(declaration, declaration + D3DXGetDeclLength(declaration));
    // The new semantics must describe vertices of the same size.
    if (D3DXGetDeclVertexSize(declaration, 0) != stride_) return D3DERR_INVALIDCALL;
    return makeDeclaration(elements);
}

HRESULT Mesh::GenerateAdjacency(FLOAT epsilon, DWORD* adjacency)
{
    if (!adjacency || epsilon < 0) return D3DERR_INVALIDCALL;
    std::vector<DWORD> result = adjacencyFromPointReps(readIndices(), pointRepsFromPositions(readPositions(), epsilon));
    std::copy(result.begin(), result.end(), adjacency);
    return D3D_OK;
}

HRESULT Mesh::ConvertPointRepsToAdjacency(const DWORD* pointReps, DWORD* adjacency)
{
    if (!adjacency) return D3DERR_INVALIDCALL;
    std::vector<DWORD> reps(numVertices_);
    for (DWORD v = 0; v < numVertices_; ++v) reps[v] = pointReps ? pointReps[v] : v;
    for (DWORD& r : reps) {
        if (r >= numVertices_) return D3DERR_INVALIDCALL;
    }
    std::vector<DWORD> result = adjacencyFromPointReps(readIndices(), reps);
    std::copy(result.begin(), result.end(), adjacency);
    return D3D_OK;
}

HRESULT Mesh::ConvertAdjacencyToPointReps(const DWORD* adjacency, DWORD* pointReps)
{
    if (!adjacency || !pointReps) return D3DERR_INVALIDCALL;
    const std::vector<DWORD> indices = readIndices();
    // Union the corners that adjacent faces share; each vertex's rep is the
    // lowest index of its set.
    std::vector<DWORD> parent(numVertices_);
    for (DWORD v = 0; v < numVertices_; ++v) parent[v] = v;
    auto find = [&](DWORD v) {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    };
    auto unite = [&](DWORD a, DWORD b) {
        a = find(a);
        b = find(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    };
    for (DWORD f = 0; f < numFaces_; ++f) {
        for (DWORD e = 0; e < 3; ++e) {
            DWORD g = adjacency[f * 3 + e];
            if (g >= numFaces_) continue;
            DWORD a = indices[f * 3 + e], b = indices[f * 3 + (e + 1) % 3];
            for (DWORD k = 0; k < 3; ++k) {
                if (adjacency[g * 3 + k] != f) continue;
                // The shared edge runs the other way in the neighbour.
                DWORD c = indices[g * 3 + k], d = indices[g * 3 + (k + 1) % 3];
                if (a < numVertices_ && d < numVertices_) unite(a, d);
                if (b < numVertices_ && c < numVertices_) unite(b, c);
                break;
            }
        }
    }
    for (DWORD v = 0; v < numVertices_; ++v) pointReps[v] = find(v);
    return D3D_OK;
}

}  // namespace qxd3dx

HRESULT D3DXCreateMesh(DWORD numFaces, DWORD numVertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh)
{
    if (!mesh || !declaration) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    std::vector<D3DVERTEXELEMENT9> elements(declaration, declaration + D3DXGetDeclLength(declaration));
    HRESULT hr;
    *mesh = qxd3dx::Mesh::create(numFaces, numVertices, options, elements, device, &hr);
    return hr;
}

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh)
{
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    HRESULT hr = D3DXDeclaratorFromFVF(fvf, declaration);
    if (FAILED(hr)) return hr;
    return D3DXCreateMesh(numFaces, numVertices, options, declaration, device, mesh);
}
