// D3DXLoadMeshFromXInMemory: every mesh of a .x file, with the transforms of
// the frames above it applied, merged into one ID3DXMesh; materials and
// effect instances concatenated in the same order, attributes renumbered.
#include "platform/d3dx9/mesh/d3dx9mesh.h"

#include "platform/d3d9/vertex_format.h"
#include "platform/d3dx9/mesh/d3dx_mesh.h"
#include "platform/d3dx9/mesh/x_mesh_data.h"
#include "platform/d3dx9/xfile/xfile_reader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qx::xfile::DataObject;
using qx::xfile::Document;
using qxd3dx::XMaterial;
using qxd3dx::XMeshData;

struct PlacedMesh {
    XMeshData data;
    D3DXMATRIX world;
};

D3DXMATRIX frameMatrix(const DataObject& frame)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    for (const DataObject* child : frame.document().resolvedChildren(frame)) {
        if (!child->is("FrameTransformMatrix")) continue;
        qx::xfile::ValueRef values = child->member("frameMatrix").member("matrix");
        if (values.size() != 16) break;
        for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = values[uint32_t(i)].asFloat();
        break;
    }
    return m;
}

// Depth first, in file order: meshes at the top, in frames, or referenced from frames.
bool collectMeshes(const DataObject& object, const D3DXMATRIX& parent, int depth, std::vector<PlacedMesh>& out,
                   std::string& error)
{
    if (depth > 256) {
        error = "frames nested too deeply";
        return false;
    }
    if (object.is("Mesh")) {
        PlacedMesh placed;
        placed.world = parent;
        if (!qxd3dx::readXMesh(object, placed.data, error)) return false;
        out.push_back(std::move(placed));
        return true;
    }
    if (!object.is("Frame")) return true;
    const D3DXMATRIX local = frameMatrix(object);
    D3DXMATRIX world;
    D3DXMatrixMultiply(&world, &local, &parent);
    for (const DataObject* child : object.document().resolvedChildren(object)) {
        if (child == &object) continue;
        if (!collectMeshes(*child, world, depth + 1, out, error)) return false;
    }
    return true;
}

// The merged layout: position, then what any mesh has, then extra elements.
struct Layout {
    std::vector<D3DVERTEXELEMENT9> elements;
    int normal = -1, color = -1, texCoord = -1;
    UINT stride = 0;
    std::vector<UINT> extraOffsets;  // of each merged extra element
    std::vector<D3DVERTEXELEMENT9> extras;
};

Layout mergedLayout(const std::vector<PlacedMesh>& meshes)
{
    Layout layout;
    auto add = [&](BYTE type, BYTE usage, BYTE index) {
        layout.elements.push_back(D3DVERTEXELEMENT9{0, WORD(layout.stride), type, D3DDECLMETHOD_DEFAULT, usage, index});
        int at = int(layout.stride);
        layout.stride += qxd3d9::declTypeSize(type);
        return at;
    };
    bool normals = false, colors = false, texCoords = false;
    for (const PlacedMesh& m : meshes) {
        normals = normals || !m.data.normals.empty();
        colors = colors || !m.data.colors.empty();
        texCoords = texCoords || !m.data.texCoords.empty();
    }
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    if (normals) layout.normal = add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (colors) layout.color = add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (texCoords) layout.texCoord = add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0);
    for (const PlacedMesh& m : meshes) {
        for (const D3DVERTEXELEMENT9& e : m.data.extraElements) {
            bool present = false;
            for (const D3DVERTEXELEMENT9& have : layout.elements) {
                present = present || (have.Usage == e.Usage && have.UsageIndex == e.UsageIndex);
            }
            if (present) continue;
            layout.extras.push_back(e);
            layout.extraOffsets.push_back(UINT(add(e.Type, e.Usage, e.UsageIndex)));
        }
    }
    return layout;
}

void writeVertices(const std::vector<PlacedMesh>& meshes, const Layout& layout, BYTE* out)
{
    size_t base = 0;
    for (const PlacedMesh& m : meshes) {
        D3DXMATRIX normalMatrix;
        D3DXMatrixInverse(&normalMatrix, nullptr, &m.world);
        D3DXMatrixTranspose(&normalMatrix, &normalMatrix);
        const XMeshData& d = m.data;
        for (size_t v = 0; v < d.positions.size(); ++v) {
            BYTE* vertex = out + (base + v) * layout.stride;
            D3DXVECTOR3 p;
            D3DXVec3TransformCoord(&p, &d.positions[v], &m.world);
            std::memcpy(vertex, &p, 12);
            if (layout.normal >= 0 && !d.normals.empty()) {
                D3DXVECTOR3 n;
                D3DXVec3TransformNormal(&n, &d.normals[v], &normalMatrix);
                if (D3DXVec3LengthSq(&n) > 0) D3DXVec3Normalize(&n, &n);
                std::memcpy(vertex + layout.normal, &n, 12);
            }
            if (layout.color >= 0) {
                const D3DCOLOR c = d.colors.empty() ? D3DCOLOR_ARGB(0, 0xFF, 0xFF, 0xFF) : d.colors[v];
                std::memcpy(vertex + layout.color, &c, 4);
            }
            if (layout.texCoord >= 0 && !d.texCoords.empty()) std::memcpy(vertex + layout.texCoord, &d.texCoords[v], 8);
            for (const D3DVERTEXELEMENT9& e : d.extraElements) {
                for (size_t x = 0; x < layout.extras.size(); ++x) {
                    if (layout.extras[x].Usage != e.Usage || layout.extras[x].UsageIndex != e.UsageIndex ||
                        layout.extras[x].Type != e.Type) {
                        continue;
                    }
                    std::memcpy(vertex + layout.extraOffsets[x], &d.extraData[v * d.extraStride + e.Offset],
                                qxd3d9::declTypeSize(e.Type));
                }
            }
        }
        base += d.positions.size();
    }
}

// Effect defaults D3DX derives from a material that names no effect: its
// colours and power as floats, and its texture name.
void deriveEffectDefaults(XMaterial& m)
{
    auto add = [&](const char* name, D3DXEFFECTDEFAULTTYPE type, const void* value, size_t bytes) {
        qxd3dx::XEffectDefault d;
        d.name = name;
        d.type = type;
        d.value.assign(static_cast<const BYTE*>(value), static_cast<const BYTE*>(value) + bytes);
        m.effectDefaults.push_back(std::move(d));
    };
    add("Diffuse", D3DXEDT_FLOATS, &m.material.Diffuse, sizeof(D3DCOLORVALUE));
    add("Power", D3DXEDT_FLOATS, &m.material.Power, sizeof(float));
    add("Specular", D3DXEDT_FLOATS, &m.material.Specular, sizeof(D3DCOLORVALUE));
    add("Emissive", D3DXEDT_FLOATS, &m.material.Emissive, sizeof(D3DCOLORVALUE));
    add("Ambient", D3DXEDT_FLOATS, &m.material.Ambient, sizeof(D3DCOLORVALUE));
    if (m.hasTexture) add("Texture0@Name", D3DXEDT_STRING, m.textureFilename.c_str(), m.textureFilename.size() + 1);
}

HRESULT materialsBuffer(const std::vector<const XMaterial*>& materials, ID3DXBuffer** buffer)
{
    size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const XMaterial* m : materials) size += m->hasTexture ? m->textureFilename.size() + 1 : 0;
    HRESULT hr = D3DXCreateBuffer(DWORD(size), buffer);
    if (FAILED(hr)) return hr;
    BYTE* bytes = static_cast<BYTE*>((*buffer)->GetBufferPointer());
    D3DXMATERIAL* out = reinterpret_cast<D3DXMATERIAL*>(bytes);
    char* strings = reinterpret_cast<char*>(bytes + materials.size() * sizeof(D3DXMATERIAL));
    for (size_t i = 0; i < materials.size(); ++i) {
        out[i].MatD3D = materials[i]->material;
        out[i].pTextureFilename = nullptr;
        if (materials[i]->hasTexture) {
            out[i].pTextureFilename = strings;
            std::memcpy(strings, materials[i]->textureFilename.c_str(), materials[i]->textureFilename.size() + 1);
            strings += materials[i]->textureFilename.size() + 1;
        }
    }
    return D3D_OK;
}

HRESULT effectInstancesBuffer(const std::vector<const XMaterial*>& materials, ID3DXBuffer** buffer)
{
    // Instances, then every default, then names and values, 4-byte aligned.
    auto aligned = [](size_t n) { return (n + 3) & ~size_t(3); };
    size_t defaults = 0, payload = 0;
    for (const XMaterial* m : materials) {
        if (m->hasEffect) payload += aligned(m->effectFilename.size() + 1);
        for (const auto& d : m->effectDefaults) payload += aligned(d.name.size() + 1) + aligned(d.value.size());
        defaults += m->effectDefaults.size();
    }
    const size_t head = materials.size() * sizeof(D3DXEFFECTINSTANCE);
    const size_t size = head + defaults * sizeof(D3DXEFFECTDEFAULT) + payload;
    HRESULT hr = D3DXCreateBuffer(DWORD(size), buffer);
    if (FAILED(hr)) return hr;
    BYTE* bytes = static_cast<BYTE*>((*buffer)->GetBufferPointer());
    D3DXEFFECTINSTANCE* instances = reinterpret_cast<D3DXEFFECTINSTANCE*>(bytes);
    D3DXEFFECTDEFAULT* nextDefault = reinterpret_cast<D3DXEFFECTDEFAULT*>(bytes + head);
    BYTE* nextByte = bytes + head + defaults * sizeof(D3DXEFFECTDEFAULT);
    auto place = [&](const void* data, size_t n) {
        BYTE* at = nextByte;
        std::memcpy(at, data, n);
        nextByte += aligned(n);
        return at;
    };
    for (size_t i = 0; i < materials.size(); ++i) {
        const XMaterial& m = *materials[i];
        instances[i].pEffectFilename =
            m.hasEffect ? reinterpret_cast<char*>(place(m.effectFilename.c_str(), m.effectFilename.size() + 1)) : nullptr;
        instances[i].NumDefaults = DWORD(m.effectDefaults.size());
        instances[i].pDefaults = m.effectDefaults.empty() ? nullptr : nextDefault;
        for (const auto& d : m.effectDefaults) {
            nextDefault->pParamName = reinterpret_cast<char*>(place(d.name.c_str(), d.name.size() + 1));
            nextDefault->Type = d.type;
            nextDefault->NumBytes = DWORD(d.value.size());
            nextDefault->pValue = d.value.empty() ? nullptr : place(d.value.data(), d.value.size());
            ++nextDefault;
        }
    }
    return D3D_OK;
}

HRESULT refuse(HRESULT hr, const std::string& message)
{
    std::fprintf(stderr, "D3DXLoadMeshFromX: %s\n", message.c_str());
    return hr;
}

}  // namespace

HRESULT D3DXLoadMeshFromXInMemory(const void* memory, DWORD sizeOfMemory, DWORD options, IDirect3DDevice9* device,
                                  ID3DXBuffer** adjacency, ID3DXBuffer** materials, ID3DXBuffer** effectInstances,
                                  DWORD* numMaterials, ID3DXMesh** mesh)
{
    if (!memory || !sizeOfMemory || !device || !mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (adjacency) *adjacency = nullptr;
    if (materials) *materials = nullptr;
    if (effectInstances) *effectInstances = nullptr;

    qx::xfile::ReadResult file = qx::xfile::readXFile(memory, sizeOfMemory);
    if (!file) return refuse(E_FAIL, file.error);
    const Document& doc = *file.document;

    std::vector<PlacedMesh> meshes;
    std::string error;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const DataObject* top : doc.topLevel()) {
        if (!collectMeshes(*top, identity, 0, meshes, error)) return refuse(E_FAIL, error);
    }
    uint64_t vertexCount = 0, faceCount = 0;
    for (const PlacedMesh& m : meshes) {
        vertexCount += m.data.positions.size();
        faceCount += m.data.attributes.size();
    }
    if (vertexCount == 0 || faceCount == 0) return refuse(E_FAIL, "the file holds no mesh with faces");
    if (vertexCount > 0xFFFFFFF0u || faceCount > 0x7FFFFFFF / 12) return refuse(E_FAIL, "mesh too large");

    // 16-bit indices cannot address more vertices than this.
    if (vertexCount > 0xFFFF) options |= D3DXMESH_32BIT;
    const Layout layout = mergedLayout(meshes);
    HRESULT hr;
    qxd3dx::Mesh* result =
        qxd3dx::Mesh::create(DWORD(faceCount), DWORD(vertexCount), options, layout.elements, device, &hr);
    if (!result) return refuse(hr, "cannot create the mesh");

    void* vertexData = nullptr;
    if (FAILED(hr = result->LockVertexBuffer(0, &vertexData))) {
        result->Release();
        return hr;
    }
    std::memset(vertexData, 0, size_t(vertexCount) * layout.stride);
    writeVertices(meshes, layout, static_cast<BYTE*>(vertexData));
    result->UnlockVertexBuffer();

    // Materials in mesh order. A file without any gets one default; where
    // only some meshes have materials, the others get a default each.
    std::vector<DWORD> indices;
    indices.reserve(size_t(faceCount) * 3);
    std::vector<XMaterial> materialList;
    std::vector<DWORD>& attributes = result->attributes();
    attributes.clear();
    bool anyMaterials = false;
    for (const PlacedMesh& m : meshes) anyMaterials = anyMaterials || !m.data.materials.empty();
    DWORD vertexBase = 0;
    for (const PlacedMesh& m : meshes) {
        const DWORD materialBase = DWORD(materialList.size());
        for (DWORD i : m.data.indices) indices.push_back(vertexBase + i);
        for (DWORD a : m.data.attributes) attributes.push_back(anyMaterials ? materialBase + a : 0);
        materialList.insert(materialList.end(), m.data.materials.begin(), m.data.materials.end());
        if (anyMaterials && m.data.materials.empty()) materialList.push_back(qxd3dx::defaultMaterial());
        vertexBase += DWORD(m.data.positions.size());
    }
    if (materialList.empty()) materialList.push_back(qxd3dx::defaultMaterial());
    std::vector<const XMaterial*> allMaterials;
    for (XMaterial& m : materialList) {
        if (!m.hasEffect) deriveEffectDefaults(m);
        allMaterials.push_back(&m);
    }
    result->writeIndices(indices);

    std::vector<DWORD> adjacencyData(size_t(faceCount) * 3);
    hr = result->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, adjacencyData.data(), nullptr, nullptr);
    if (SUCCEEDED(hr) && adjacency && SUCCEEDED(hr = D3DXCreateBuffer(DWORD(adjacencyData.size() * 4), adjacency))) {
        std::memcpy((*adjacency)->GetBufferPointer(), adjacencyData.data(), adjacencyData.size() * 4);
    }
    if (SUCCEEDED(hr) && materials) hr = materialsBuffer(allMaterials, materials);
    if (SUCCEEDED(hr) && effectInstances) hr = effectInstancesBuffer(allMaterials, effectInstances);
    if (FAILED(hr)) {
        for (ID3DXBuffer** b : {adjacency, materials, effectInstances}) {
            if (b && *b) {
                (*b)->Release();
                *b = nullptr;
            }
        }
        result->Release();
        return hr;
    }
    if (numMaterials) *numMaterials = DWORD(allMaterials.size());
    *mesh = result;
    return D3D_OK;
}
