// D3DXLoadMeshFromXInMemory on small files written for each behaviour:
// vertices split by per-face normals, polygons fanned, frame transforms,
// materials with textures and effect instances, extra vertex elements, and
// refusal of meshes whose indices point nowhere.

#include "platform/d3d9/recording_device.h"
#include "support/recording_device.h"
#include "platform/d3dx9/mesh/d3dx9mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class LoadMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = qxtest::recordingDevice(16, 16);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        for (IUnknown* o : {static_cast<IUnknown*>(mesh), static_cast<IUnknown*>(adjacency),
                            static_cast<IUnknown*>(materials), static_cast<IUnknown*>(effects)}) {
            if (o) o->Release();
        }
        if (device) device->Release();
    }
    HRESULT load(const std::string& text)
    {
        return D3DXLoadMeshFromXInMemory(text.data(), DWORD(text.size()), D3DXMESH_SYSTEMMEM, device, &adjacency,
                                         &materials, &effects, &numMaterials, &mesh);
    }
    // Vertex v's floats.
    std::vector<float> vertex(DWORD v)
    {
        const BYTE* data = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&data);
        const float* f = reinterpret_cast<const float*>(data + v * mesh->GetNumBytesPerVertex());
        std::vector<float> out(f, f + mesh->GetNumBytesPerVertex() / 4);
        mesh->UnlockVertexBuffer();
        return out;
    }
    std::vector<DWORD> indices()
    {
        const WORD* data = nullptr;
        mesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&data);
        std::vector<DWORD> out(data, data + mesh->GetNumFaces() * 3);
        mesh->UnlockIndexBuffer();
        return out;
    }

    qxd3d9::RecordingDevice* device = nullptr;
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    ID3DXBuffer* effects = nullptr;
    DWORD numMaterials = 0;
};

// A quad (one four-sided face) and a triangle sharing vertices 0 and 2; the
// triangle gives vertex 0 another normal.
const char kQuadAndTriangle[] = R"(xof 0303txt 0032
Mesh {
 5; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;, 0;0;1;;
 2; 4;0,1,2,3;, 3;2,4,0;;
 MeshNormals { 2; 0;0;-1;, 1;0;0;; 2; 4;0,0,0,0;, 3;1,1,1;; }
 MeshTextureCoords { 5; 0;0;, 0;1;, 1;1;, 1;0;, 0.5;0.5;; }
 MeshMaterialList { 2; 2; 1, 0;;
  Material red { 1;0;0;1;; 8; 0.5;0.5;0.5;; 0;0;0.25;; TextureFilename { "red.png"; } }
  Material blue { 0;0;1;0.5;; 1; 0;0;0;; 0;0;0;;
   EffectInstance { "shiny.fx"; EffectParamFloats { "tint"; 3; 0.1, 0.2, 0.3;; } EffectParamDWord { "passes"; 2; } }
  }
 }
})";

TEST_F(LoadMeshTest, NormalsSplitVerticesAndPolygonsBecomeFans)
{
    ASSERT_EQ(load(kQuadAndTriangle), D3D_OK);
    EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    // The quad becomes two triangles; vertices 0 and 2 get a second copy.
    EXPECT_EQ(mesh->GetNumFaces(), 3u);
    ASSERT_EQ(mesh->GetNumVertices(), 7u);
    // Sorted by material: the triangle (material 0) comes first.
    const std::vector<DWORD> idx = indices();
    const std::vector<float> first = vertex(idx[0]);
    EXPECT_EQ(first[3], 1.0f);  // the triangle's normal (1, 0, 0)
    EXPECT_EQ(first[0], 1.0f);  // at vertex 2's position (1, 1, 0)
    EXPECT_EQ(first[1], 1.0f);
    // The quad's fan: (0, 1, 2) and (0, 2, 3) with the -z normal.
    const std::vector<float> quadStart = vertex(idx[3]);
    EXPECT_EQ(quadStart[5], -1.0f);
    EXPECT_EQ(vertex(idx[5])[0], 1.0f);
    EXPECT_EQ(vertex(idx[8])[1], 0.0f);
    EXPECT_EQ(vertex(idx[8])[0], 1.0f);
    // Split copies keep their texture coordinates.
    EXPECT_EQ(first[6], 1.0f);
    EXPECT_EQ(first[7], 1.0f);

    DWORD subsets = 0;
    mesh->GetAttributeTable(nullptr, &subsets);
    EXPECT_EQ(subsets, 2u);
    // The quad's two triangles share an edge.
    const DWORD* adj = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    EXPECT_EQ(adj[3 * 1 + 2], 2u);
}

TEST_F(LoadMeshTest, MaterialsAndEffectInstancesComeBackInBuffers)
{
    ASSERT_EQ(load(kQuadAndTriangle), D3D_OK);
    ASSERT_EQ(numMaterials, 2u);
    const D3DXMATERIAL* m = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_EQ(m[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(m[0].MatD3D.Power, 8.0f);
    EXPECT_EQ(m[0].MatD3D.Specular.g, 0.5f);
    EXPECT_EQ(m[0].MatD3D.Emissive.b, 0.25f);
    ASSERT_NE(m[0].pTextureFilename, nullptr);
    EXPECT_STREQ(m[0].pTextureFilename, "red.png");
    EXPECT_EQ(m[1].MatD3D.Diffuse.a, 0.5f);
    EXPECT_EQ(m[1].pTextureFilename, nullptr);

    const D3DXEFFECTINSTANCE* e = static_cast<const D3DXEFFECTINSTANCE*>(effects->GetBufferPointer());
    // A material without an effect gets defaults made from its colours and texture.
    EXPECT_EQ(e[0].pEffectFilename, nullptr);
    ASSERT_EQ(e[0].NumDefaults, 6u);
    EXPECT_STREQ(e[0].pDefaults[0].pParamName, "Diffuse");
    EXPECT_EQ(e[0].pDefaults[0].Type, D3DXEDT_FLOATS);
    ASSERT_EQ(e[0].pDefaults[0].NumBytes, 16u);
    EXPECT_EQ(static_cast<const float*>(e[0].pDefaults[0].pValue)[0], 1.0f);
    EXPECT_STREQ(e[0].pDefaults[1].pParamName, "Power");
    EXPECT_EQ(*static_cast<const float*>(e[0].pDefaults[1].pValue), 8.0f);
    EXPECT_STREQ(e[0].pDefaults[5].pParamName, "Texture0@Name");
    EXPECT_EQ(e[0].pDefaults[5].Type, D3DXEDT_STRING);
    EXPECT_STREQ(static_cast<const char*>(e[0].pDefaults[5].pValue), "red.png");
    // One that names an effect keeps the file's.
    ASSERT_NE(e[1].pEffectFilename, nullptr);
    EXPECT_STREQ(e[1].pEffectFilename, "shiny.fx");
    ASSERT_EQ(e[1].NumDefaults, 2u);
    EXPECT_STREQ(e[1].pDefaults[0].pParamName, "tint");
    EXPECT_EQ(e[1].pDefaults[0].Type, D3DXEDT_FLOATS);
    ASSERT_EQ(e[1].pDefaults[0].NumBytes, 12u);
    EXPECT_FLOAT_EQ(static_cast<const float*>(e[1].pDefaults[0].pValue)[2], 0.3f);
    EXPECT_EQ(e[1].pDefaults[1].Type, D3DXEDT_DWORD);
    EXPECT_EQ(*static_cast<const DWORD*>(e[1].pDefaults[1].pValue), 2u);
}

TEST_F(LoadMeshTest, FrameTransformsApplyToEveryMeshBeforeMerging)
{
    // Two one-triangle meshes: one moved by 10 in x under a frame scaled by
    // 2, one at the top; normals rotate but stay unit length.
    const std::string text = R"(xof 0303txt 0032
Frame Outer {
 FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
 Frame Inner {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
  Mesh moved { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;-1;; 1; 3;0,0,0;; } }
 }
}
Mesh still { 3; 5;5;5;, 5;6;5;, 6;5;5;; 1; 3;0,1,2;; }
)";
    ASSERT_EQ(load(text), D3D_OK);
    ASSERT_EQ(mesh->GetNumVertices(), 6u);
    // (1, 0, 0) -> +10 in x -> scaled by 2.
    EXPECT_FLOAT_EQ(vertex(2)[0], 22.0f);
    EXPECT_FLOAT_EQ(vertex(1)[1], 2.0f);
    EXPECT_FLOAT_EQ(vertex(1)[5], -1.0f);
    EXPECT_FLOAT_EQ(vertex(3)[0], 5.0f);
    // No materials in the file: one grey default for everything.
    ASSERT_EQ(numMaterials, 1u);
    const D3DXMATERIAL* m = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_EQ(m[0].MatD3D.Diffuse.r, 0.5f);
    EXPECT_EQ(m[0].MatD3D.Diffuse.a, 0.0f);
    EXPECT_EQ(m[0].MatD3D.Specular.b, 0.5f);
    EXPECT_EQ(m[0].pTextureFilename, nullptr);
}

TEST_F(LoadMeshTest, ShortFaceIndexListRepeatsItsLastEntry)
{
    const std::string text = R"(xof 0303txt 0032
Mesh { 4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;; 3; 3;0,1,2;, 3;0,2,3;, 3;1,2,3;;
 MeshMaterialList { 2; 2; 1, 0;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } }
})";
    ASSERT_EQ(load(text), D3D_OK);
    DWORD* attributes = nullptr;
    mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes);
    // Sorted by material: faces 1 and 2 (material 0), then face 0 (material 1).
    EXPECT_EQ(attributes[0], 0u);
    EXPECT_EQ(attributes[1], 0u);
    EXPECT_EQ(attributes[2], 1u);
    mesh->UnlockAttributeBuffer();
}

TEST_F(LoadMeshTest, RepeatedNormalVectorsDoNotSplitVertices)
{
    // Normals 0 and 2 are the same vector (2 only before normalising).
    const std::string text = R"(xof 0303txt 0032
Mesh { 4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;; 2; 3;0,1,2;, 3;0,2,3;;
 MeshNormals { 3; 0;0;-1;, 1;0;0;, 0;0;-2;; 2; 3;0,0,0;, 3;2,2,2;; }
})";
    ASSERT_EQ(load(text), D3D_OK);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    EXPECT_FLOAT_EQ(vertex(3)[5], -1.0f);
}

TEST_F(LoadMeshTest, DeclDataAndVertexColorsJoinTheVertexFormat)
{
    const std::string text = R"(xof 0303txt 0032
Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;
 MeshVertexColors { 1; 2; 1;0;0;1;;; }
 DeclData { 1; 2;0;6;0;; 9; 1065353216,0,0, 0,1065353216,0, 0,0,1065353216; }
})";
    ASSERT_EQ(load(text), D3D_OK);
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(decl);
    ASSERT_EQ(D3DXGetDeclLength(decl), 3u);
    EXPECT_EQ(decl[1].Usage, D3DDECLUSAGE_COLOR);
    EXPECT_EQ(decl[2].Usage, D3DDECLUSAGE_TANGENT);
    EXPECT_EQ(mesh->GetFVF(), 0u);  // a tangent has no FVF code
    const std::vector<float> v2 = vertex(2);
    DWORD color;
    std::memcpy(&color, &v2[3], 4);
    EXPECT_EQ(color, 0xFFFF0000u);
    EXPECT_EQ(v2[6], 1.0f);  // vertex 2's tangent (0, 0, 1)
    DWORD color0;
    const std::vector<float> v0 = vertex(0);
    std::memcpy(&color0, &v0[3], 4);
    EXPECT_EQ(color0, D3DCOLOR_ARGB(0, 0xFF, 0xFF, 0xFF));  // no colour given
}

TEST_F(LoadMeshTest, MeshesThatPointNowhereAreRefused)
{
    const char* const cases[] = {
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,7;; }",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 2;0,1;; }",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,4;; } }",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 3;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; MeshVertexColors { 1; 9; 1;1;1;1;;; } }",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; DeclData { 1; 2;0;6;0;; 2; 0,0; } }",
        "xof 0303txt 0032\nFrame { }",
        "xof 0303txt 0032\nMesh { 4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;; 2; 3;0,1,2;, 3;0,2,3;; MeshMaterialList { 1; 0; ; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(load(text), E_FAIL);
        EXPECT_EQ(mesh, nullptr);
        EXPECT_EQ(materials, nullptr);
    }
}

}  // namespace
