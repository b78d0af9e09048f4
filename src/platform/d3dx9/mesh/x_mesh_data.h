#pragma once
// One Mesh data object of a .x file turned into triangle lists, as D3DX
// loads it: polygons fanned into triangles, normals made unit length and
// vertices split where a vertex has different normals in different faces
// (MeshNormals), texture
// coordinates, vertex colours, materials with texture names and effect
// instances (MeshMaterialList), and extra per-vertex data (DeclData,
// FVFData). The skinned-mesh loader uses the same data plus originalVertex.

#include "platform/d3dx9/mesh/d3dx9mesh.h"
#include "platform/d3dx9/xfile/xfile_document.h"

#include <string>
#include <vector>

namespace qxd3dx {

struct XEffectDefault {
    std::string name;
    D3DXEFFECTDEFAULTTYPE type = D3DXEDT_DWORD;
    std::vector<BYTE> value;  // the string with its terminator, floats, or one DWORD
};

struct XMaterial {
    D3DMATERIAL9 material{};
    bool hasTexture = false;
    std::string textureFilename;
    bool hasEffect = false;
    std::string effectFilename;
    std::vector<XEffectDefault> effectDefaults;
};

struct XMeshData {
    std::string name;
    // Per output vertex.
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> normals;   // empty without MeshNormals
    std::vector<D3DXVECTOR2> texCoords; // empty without MeshTextureCoords
    std::vector<D3DCOLOR> colors;       // empty without MeshVertexColors
    std::vector<DWORD> originalVertex;  // the file's vertex each output vertex came from
    // Extra elements (DeclData, FVFData) with their bytes, extraStride per vertex.
    std::vector<D3DVERTEXELEMENT9> extraElements;  // offsets relative to the extra block
    UINT extraStride = 0;
    std::vector<BYTE> extraData;
    // Triangles.
    std::vector<DWORD> indices;
    std::vector<DWORD> attributes;
    std::vector<XMaterial> materials;  // empty without MeshMaterialList (attributes are then 0)
};

// The material D3DX gives a file without any: grey diffuse and specular.
XMaterial defaultMaterial();

// Reads a Mesh object (its children resolved through the document). False
// with a message for data that cannot make a mesh.
bool readXMesh(const qx::xfile::DataObject& mesh, XMeshData& out, std::string& error);

// Reads a Material object.
XMaterial readXMaterial(const qx::xfile::DataObject& material);

}  // namespace qxd3dx
