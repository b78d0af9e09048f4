#pragma once
// The ID3DXMesh behind D3DXCreateMesh: a vertex buffer, an index buffer
// (16- or 32-bit), an attribute per face and an optional attribute table,
// on the device the mesh was created for.

#include "platform/d3dx9/mesh/d3dx9mesh.h"

#include <vector>

namespace qxd3dx {

class Mesh final : public ID3DXMesh {
public:
    // Creates the buffers; null with the failing HRESULT in *result otherwise.
    static Mesh* create(DWORD numFaces, DWORD numVertices, DWORD options, const std::vector<D3DVERTEXELEMENT9>& elements,
                        IDirect3DDevice9* device, HRESULT* result);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++refCount_; }
    ULONG Release() override;

    HRESULT DrawSubset(DWORD attribId) override;
    DWORD GetNumFaces() override { return numFaces_; }
    DWORD GetNumVertices() override { return numVertices_; }
    DWORD GetFVF() override { return fvf_; }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override;
    DWORD GetNumBytesPerVertex() override { return stride_; }
    DWORD GetOptions() override { return options_; }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** cloneMesh) override;
    HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                      ID3DXMesh** cloneMesh) override;
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** vertexBuffer) override;
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** indexBuffer) override;
    HRESULT LockVertexBuffer(DWORD flags, void** data) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD flags, void** data) override;
    HRESULT UnlockIndexBuffer() override;
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* attribTable, DWORD* attribTableSize) override;
    HRESULT ConvertPointRepsToAdjacency(const DWORD* pointReps, DWORD* adjacency) override;
    HRESULT ConvertAdjacencyToPointReps(const DWORD* adjacency, DWORD* pointReps) override;
    HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) override;
    HRESULT UpdateSemantics(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override;

    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override;
    HRESULT UnlockAttributeBuffer() override;
    HRESULT Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                     ID3DXBuffer** vertexRemap, ID3DXMesh** optMesh) override;
    HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                            ID3DXBuffer** vertexRemap) override;
    HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* attribTable, DWORD attribTableSize) override;

    // The three vertex indices of every face, read from the index buffer.
    std::vector<DWORD> readIndices();
    void writeIndices(const std::vector<DWORD>& indices);
    const std::vector<D3DVERTEXELEMENT9>& elements() const { return elements_; }
    std::vector<DWORD>& attributes() { return attributes_; }

private:
    Mesh(IDirect3DDevice9* device, DWORD numFaces, DWORD numVertices, DWORD options);
    ~Mesh();
    HRESULT makeDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements);
    // Vertex positions (the first POSITION element, as three floats).
    std::vector<D3DXVECTOR3> readPositions();

    ULONG refCount_ = 1;
    IDirect3DDevice9* device_;
    DWORD numFaces_;
    DWORD numVertices_;
    DWORD options_;
    DWORD fvf_ = 0;
    DWORD stride_ = 0;
    std::vector<D3DVERTEXELEMENT9> elements_;  // without the end marker
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    IDirect3DVertexBuffer9* vertexBuffer_ = nullptr;
    IDirect3DIndexBuffer9* indexBuffer_ = nullptr;
    std::vector<DWORD> attributes_;
    std::vector<D3DXATTRIBUTERANGE> attributeTable_;
    int attributeLocks_ = 0;
};

// Point representatives from positions: each vertex maps to the lowest
// vertex index at the same position (within epsilon on every axis).
std::vector<DWORD> pointRepsFromPositions(const std::vector<D3DXVECTOR3>& positions, float epsilon);
// Face adjacency (three entries per face, 0xFFFFFFFF for none) from indices
// and point representatives: faces are adjacent across an edge they share
// with opposite winding.
std::vector<DWORD> adjacencyFromPointReps(const std::vector<DWORD>& indices, const std::vector<DWORD>& pointReps);

}  // namespace qxd3dx
