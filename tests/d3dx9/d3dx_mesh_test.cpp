// ID3DXMesh on the recording device: creation and its layouts, buffers and
// pools, attributes and the attribute table, drawing subsets, cloning into
// other layouts, adjacency, and reference counting.

#include "platform/d3d9/recording_device.h"
#include "support/recording_device.h"
#include "platform/d3dx9/mesh/d3dx9mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class D3DXMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = qxtest::recordingDevice(64, 32);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        if (device) device->Release();
    }

    // A unit quad of two triangles over four vertices (XYZ | NORMAL), faces
    // with attributes 1 and 0.
    ID3DXMesh* makeQuad(DWORD options)
    {
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(D3DXCreateMeshFVF(2, 4, options, D3DFVF_XYZ | D3DFVF_NORMAL, device, &mesh), D3D_OK);
        if (!mesh) return nullptr;
        float* v = nullptr;
        EXPECT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), D3D_OK);
        const float corners[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            std::memcpy(v + i * 6, corners[i], 12);
            v[i * 6 + 5] = -1.0f;
        }
        mesh->UnlockVertexBuffer();
        const DWORD indices[6] = {0, 1, 2, 0, 2, 3};
        void* ib = nullptr;
        EXPECT_EQ(mesh->LockIndexBuffer(0, &ib), D3D_OK);
        for (int i = 0; i < 6; ++i) {
            if (options & D3DXMESH_32BIT) {
                static_cast<DWORD*>(ib)[i] = indices[i];
            } else {
                static_cast<WORD*>(ib)[i] = WORD(indices[i]);
            }
        }
        mesh->UnlockIndexBuffer();
        DWORD* attributes = nullptr;
        EXPECT_EQ(mesh->LockAttributeBuffer(0, &attributes), D3D_OK);
        attributes[0] = 1;
        attributes[1] = 0;
        mesh->UnlockAttributeBuffer();
        return mesh;
    }

    qxd3d9::RecordingDevice* device = nullptr;
};

TEST_F(D3DXMeshTest, CreatedMeshDescribesItsLayoutAndBuffers)
{
    struct Case {
        DWORD options;
        D3DFORMAT indexFormat;
        D3DPOOL pool;
        DWORD vbUsage;
    };
    const Case cases[] = {
        {0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, 0},
        {D3DXMESH_32BIT | D3DXMESH_MANAGED, D3DFMT_INDEX32, D3DPOOL_MANAGED, 0},
        {D3DXMESH_SYSTEMMEM | D3DXMESH_VB_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, D3DUSAGE_WRITEONLY},
        {D3DXMESH_VB_DYNAMIC | D3DXMESH_VB_SOFTWAREPROCESSING, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
         D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING},
    };
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ID3DXMesh* mesh = nullptr;
        ASSERT_EQ(D3DXCreateMeshFVF(10, 20, c.options, fvf, device, &mesh), D3D_OK);
        EXPECT_EQ(mesh->GetFVF(), fvf);
        EXPECT_EQ(mesh->GetNumBytesPerVertex(), 12u + 12u + 4u + 8u);
        EXPECT_EQ(mesh->GetNumFaces(), 10u);
        EXPECT_EQ(mesh->GetNumVertices(), 20u);
        EXPECT_EQ(mesh->GetOptions(), c.options);

        D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
        ASSERT_EQ(mesh->GetDeclaration(decl), D3D_OK);
        ASSERT_EQ(D3DXGetDeclLength(decl), 4u);
        EXPECT_EQ(decl[2].Usage, D3DDECLUSAGE_COLOR);
        EXPECT_EQ(decl[3].Offset, 28);

        IDirect3DIndexBuffer9* ib = nullptr;
        ASSERT_EQ(mesh->GetIndexBuffer(&ib), D3D_OK);
        D3DINDEXBUFFER_DESC ibDesc{};
        ib->GetDesc(&ibDesc);
        EXPECT_EQ(ibDesc.Format, c.indexFormat);
        EXPECT_EQ(ibDesc.Size, 10u * 3u * (c.indexFormat == D3DFMT_INDEX32 ? 4u : 2u));
        ib->Release();
        IDirect3DVertexBuffer9* vb = nullptr;
        ASSERT_EQ(mesh->GetVertexBuffer(&vb), D3D_OK);
        D3DVERTEXBUFFER_DESC vbDesc{};
        vb->GetDesc(&vbDesc);
        EXPECT_EQ(vbDesc.Pool, c.pool);
        EXPECT_EQ(vbDesc.Usage, c.vbUsage);
        EXPECT_EQ(vbDesc.Size, 20u * 36u);
        vb->Release();
        mesh->Release();
    }
}

TEST_F(D3DXMeshTest, MeshFromADeclarationWithoutAnFvfEquivalentHasFvfZero)
{
    const D3DVERTEXELEMENT9 decl[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        D3DDECL_END(),
    };
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(1, 3, 0, decl, device, &mesh), D3D_OK);
    EXPECT_EQ(mesh->GetFVF(), 0u);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 24u);
    mesh->Release();
}

TEST_F(D3DXMeshTest, ImpossibleMeshesAreRefused)
{
    struct Case {
        const char* what;
        DWORD faces, vertices, options, fvf;
    };
    const Case cases[] = {
        {"no faces", 0, 3, 0, D3DFVF_XYZ},
        {"no vertices", 1, 0, 0, D3DFVF_XYZ},
        {"too many vertices for 16-bit indices", 1, 70000, 0, D3DFVF_XYZ},
        {"invalid FVF", 1, 3, 0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
        EXPECT_EQ(D3DXCreateMeshFVF(c.faces, c.vertices, c.options, c.fvf, device, &mesh), D3DERR_INVALIDCALL);
        EXPECT_EQ(mesh, nullptr);
    }
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_32BIT, D3DFVF_XYZ, device, &mesh), D3D_OK);
    if (mesh) mesh->Release();
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZ, nullptr, &mesh), D3DERR_INVALIDCALL);
}

TEST_F(D3DXMeshTest, DrawSubsetDrawsTheFacesOfThatAttribute)
{
    ID3DXMesh* mesh = makeQuad(0);
    ASSERT_NE(mesh, nullptr);
    // Without a table: each run of faces with the attribute.
    device->log().clear();
    EXPECT_EQ(mesh->DrawSubset(0), D3D_OK);
    EXPECT_EQ(mesh->DrawSubset(5), D3D_OK);
    const auto before = device->log().linesOf("DrawIndexedPrimitive");
    ASSERT_EQ(before.size(), 1u);
    EXPECT_NE(before[0].find(", 0, 0, 4, 3, 1)"), std::string::npos) << before[0];

    // Sorting by attribute moves face 1 (attribute 0) first and builds the table.
    DWORD remap[2];
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, remap, nullptr), D3D_OK);
    EXPECT_EQ(remap[0], 1u);
    EXPECT_EQ(remap[1], 0u);
    D3DXATTRIBUTERANGE table[2];
    DWORD size = 0;
    mesh->GetAttributeTable(nullptr, &size);
    ASSERT_EQ(size, 2u);
    mesh->GetAttributeTable(table, &size);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceStart, 0u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 1u);
    EXPECT_EQ(table[1].VertexStart, 0u);
    EXPECT_EQ(table[1].VertexCount, 3u);  // face {0, 1, 2}

    device->log().clear();
    EXPECT_EQ(mesh->DrawSubset(1), D3D_OK);
    const auto after = device->log().linesOf("DrawIndexedPrimitive");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0].find(", 0, 0, 3, 3, 1)"), std::string::npos) << after[0];
    EXPECT_EQ(device->log().linesOf("SetIndices").size(), 1u);
    EXPECT_EQ(device->log().linesOf("SetVertexDeclaration").size(), 1u);

    // Writing the attributes drops the table; reading keeps it.
    DWORD* attributes = nullptr;
    mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes);
    mesh->UnlockAttributeBuffer();
    mesh->GetAttributeTable(nullptr, &size);
    EXPECT_EQ(size, 2u);
    mesh->LockAttributeBuffer(0, &attributes);
    mesh->UnlockAttributeBuffer();
    mesh->GetAttributeTable(nullptr, &size);
    EXPECT_EQ(size, 0u);
    mesh->Release();
}

TEST_F(D3DXMeshTest, CloneKeepsVerticesFacesAndAttributesInTheNewLayout)
{
    ID3DXMesh* mesh = makeQuad(0);
    ASSERT_NE(mesh, nullptr);
    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_32BIT, D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_NORMAL, device, &clone), D3D_OK);
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 32u);
    EXPECT_EQ(clone->GetOptions(), DWORD(D3DXMESH_32BIT));
    const float* v = nullptr;
    ASSERT_EQ(clone->LockVertexBuffer(D3DLOCK_READONLY, (void**)&v), D3D_OK);
    EXPECT_EQ(v[8 * 2 + 0], 1.0f);  // vertex 2 position (1, 1, 0)
    EXPECT_EQ(v[8 * 2 + 1], 1.0f);
    EXPECT_EQ(v[8 * 2 + 5], -1.0f);  // its normal's z
    EXPECT_EQ(v[8 * 2 + 6], 0.0f);   // new texture coordinates are zero
    clone->UnlockVertexBuffer();
    const DWORD* indices = nullptr;
    ASSERT_EQ(clone->LockIndexBuffer(D3DLOCK_READONLY, (void**)&indices), D3D_OK);
    EXPECT_EQ(indices[5], 3u);
    clone->UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    clone->LockAttributeBuffer(D3DLOCK_READONLY, &attributes);
    EXPECT_EQ(attributes[0], 1u);
    clone->UnlockAttributeBuffer();

    // A declaration that widens the position to four floats gives w = 1.
    const D3DVERTEXELEMENT9 wide[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    ID3DXMesh* widened = nullptr;
    ASSERT_EQ(mesh->CloneMesh(0, wide, device, &widened), D3D_OK);
    ASSERT_EQ(widened->LockVertexBuffer(D3DLOCK_READONLY, (void**)&v), D3D_OK);
    EXPECT_EQ(v[4 * 3 + 0], 1.0f);
    EXPECT_EQ(v[4 * 3 + 3], 1.0f);
    widened->UnlockVertexBuffer();
    widened->Release();
    clone->Release();
    mesh->Release();
}

TEST_F(D3DXMeshTest, AdjacencyJoinsFacesAcrossSharedEdges)
{
    // Two triangles sharing the edge (0,0,0)-(1,1,0) through separate but
    // coincident vertices: adjacent only when positions are matched.
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 6, 0, D3DFVF_XYZ, device, &mesh), D3D_OK);
    const float positions[6][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0.0001f}, {1, 0, 0}};
    void* v = nullptr;
    mesh->LockVertexBuffer(0, &v);
    std::memcpy(v, positions, sizeof positions);
    mesh->UnlockVertexBuffer();
    WORD* ib = nullptr;
    mesh->LockIndexBuffer(0, (void**)&ib);
    const WORD indices[6] = {0, 1, 2, 3, 4, 5};
    std::memcpy(ib, indices, sizeof indices);
    mesh->UnlockIndexBuffer();

    DWORD exact[6], loose[6];
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, exact), D3D_OK);
    ASSERT_EQ(mesh->GenerateAdjacency(0.001f, loose), D3D_OK);
    for (DWORD a : exact) EXPECT_EQ(a, 0xFFFFFFFFu);
    // Face 0's third edge (2 -> 0) is face 1's first edge (3 -> 4) reversed.
    const DWORD expected[6] = {0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(loose[i], expected[i]) << i;

    DWORD reps[6];
    ASSERT_EQ(mesh->ConvertAdjacencyToPointReps(loose, reps), D3D_OK);
    EXPECT_EQ(reps[3], 0u);
    EXPECT_EQ(reps[4], 2u);
    EXPECT_EQ(reps[5], 5u);
    DWORD back[6];
    ASSERT_EQ(mesh->ConvertPointRepsToAdjacency(reps, back), D3D_OK);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], expected[i]) << i;
    mesh->Release();
}

TEST_F(D3DXMeshTest, FanInAPlaneJoinsEachTriangleToItsNeighbours)
{
    // A closed fan of triangles around vertex 0, all in the plane x = 0:
    // every vertex has the same x and vertex 0 is on every face.
    const DWORD faces = 20000;
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(faces, faces + 1, D3DXMESH_32BIT, D3DFVF_XYZ, device, &mesh), D3D_OK);
    float* v = nullptr;
    mesh->LockVertexBuffer(0, (void**)&v);
    v[0] = v[1] = v[2] = 0;
    for (DWORD i = 0; i < faces; ++i) {
        const float angle = 6.2831853f * float(i) / float(faces);
        v[3 * (i + 1) + 0] = 0;
        v[3 * (i + 1) + 1] = std::cos(angle);
        v[3 * (i + 1) + 2] = std::sin(angle);
    }
    mesh->UnlockVertexBuffer();
    DWORD* ib = nullptr;
    mesh->LockIndexBuffer(0, (void**)&ib);
    for (DWORD f = 0; f < faces; ++f) {
        ib[3 * f] = 0;
        ib[3 * f + 1] = f + 1;
        ib[3 * f + 2] = (f + 1) % faces + 1;
    }
    mesh->UnlockIndexBuffer();
    std::vector<DWORD> adjacency(faces * 3);
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adjacency.data()), D3D_OK);
    for (DWORD f = 0; f < faces; ++f) {
        ASSERT_EQ(adjacency[3 * f], (f + faces - 1) % faces) << f;  // edge 0 -> f+1
        ASSERT_EQ(adjacency[3 * f + 1], 0xFFFFFFFFu) << f;           // the rim
        ASSERT_EQ(adjacency[3 * f + 2], (f + 1) % faces) << f;
    }
    mesh->Release();
}

TEST_F(D3DXMeshTest, MeshHoldsItsDeviceAndHandsOutCountedBuffers)
{
    device->AddRef();
    const ULONG base = device->Release();
    ID3DXMesh* mesh = makeQuad(0);
    ASSERT_NE(mesh, nullptr);
    device->AddRef();
    EXPECT_GT(device->Release(), base);
    IDirect3DVertexBuffer9* vb = nullptr;
    mesh->GetVertexBuffer(&vb);
    EXPECT_EQ(mesh->Release(), 0u);
    // The buffer outlives the mesh while referenced.
    D3DVERTEXBUFFER_DESC desc{};
    EXPECT_EQ(vb->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(vb->Release(), 0u);
    device->AddRef();
    EXPECT_EQ(device->Release(), base);

    ID3DXBuffer* buffer = nullptr;
    ASSERT_EQ(D3DXCreateBuffer(16, &buffer), D3D_OK);
    EXPECT_EQ(buffer->GetBufferSize(), 16u);
    void* same = nullptr;
    EXPECT_EQ(buffer->QueryInterface(IID_ID3DXBuffer, &same), S_OK);
    EXPECT_EQ(same, buffer);
    EXPECT_EQ(buffer->Release(), 1u);
    EXPECT_EQ(buffer->Release(), 0u);
}

}  // namespace
