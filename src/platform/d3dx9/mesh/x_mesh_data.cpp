// Mesh data objects of .x files into triangle lists (see x_mesh_data.h).
#include "platform/d3dx9/mesh/x_mesh_data.h"

#include "platform/d3d9/vertex_format.h"
#include "platform/d3dx9/mesh/d3dx_mesh.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace qxd3dx {

using qx::xfile::DataObject;
using qx::xfile::Document;
using qx::xfile::ValueRef;

namespace {

D3DCOLORVALUE colorValue(ValueRef c, bool hasAlpha)
{
    return D3DCOLORVALUE{c[0].asFloat(), c[1].asFloat(), c[2].asFloat(), hasAlpha ? c[3].asFloat() : 1.0f};
}

BYTE toByte(float v) { return BYTE(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Records are read by position, as D3DX reads their packed layout.
D3DXVECTOR3 vector3(ValueRef v) { return D3DXVECTOR3(v[0].asFloat(), v[1].asFloat(), v[2].asFloat()); }

std::string text(std::string_view s) { return std::string(s); }

void readEffectInstance(const DataObject& effect, XMaterial& material)
{
    material.hasEffect = true;
    material.effectFilename = text(effect.member("EffectFilename").asString());
    const Document& doc = effect.document();
    for (const DataObject* p : doc.resolvedChildren(effect)) {
        XEffectDefault d;
        d.name = text(p->member("ParamName").asString());
        if (p->is("EffectParamString")) {
            d.type = D3DXEDT_STRING;
            std::string_view s = p->member("Value").asString();
            d.value.assign(s.begin(), s.end());
            d.value.push_back(0);
        } else if (p->is("EffectParamFloats")) {
            d.type = D3DXEDT_FLOATS;
            ValueRef floats = p->member("Floats");
            d.value.resize(size_t(floats.size()) * 4);
            for (uint32_t i = 0; i < floats.size(); ++i) {
                float f = floats[i].asFloat();
                std::memcpy(d.value.data() + i * 4, &f, 4);
            }
        } else if (p->is("EffectParamDWord")) {
            d.type = D3DXEDT_DWORD;
            DWORD v = p->member("Value").asUInt();
            d.value.resize(4);
            std::memcpy(d.value.data(), &v, 4);
        } else {
            continue;
        }
        material.effectDefaults.push_back(std::move(d));
    }
}

// Appends extra vertex elements whose bytes follow per file vertex in
// `data` (DWORDs). Elements already present keep their first source.
bool addExtraElements(const std::vector<D3DVERTEXELEMENT9>& elements, ValueRef data, size_t fileVertices,
                      std::vector<D3DVERTEXELEMENT9>& extra, UINT& extraStride, std::vector<BYTE>& perFileVertex,
                      std::string& error)
{
    UINT stride = 0;
    for (const D3DVERTEXELEMENT9& e : elements) stride += qxd3d9::declTypeSize(e.Type);
    if (stride == 0 || stride % 4 != 0 || uint64_t(data.size()) * 4 != uint64_t(stride) * fileVertices) {
        error = "extra vertex data does not match the vertex count";
        return false;
    }
    // Grow the per-vertex block and copy each kept element into place.
    const UINT oldStride = extraStride;
    UINT newStride = oldStride;
    std::vector<std::pair<UINT, UINT>> copies;  // (source offset, destination offset)
    std::vector<UINT> sizes;
    UINT srcOffset = 0;
    for (const D3DVERTEXELEMENT9& e : elements) {
        const UINT size = qxd3d9::declTypeSize(e.Type);
        bool present = std::any_of(extra.begin(), extra.end(), [&](const D3DVERTEXELEMENT9& x) {
            return x.Usage == e.Usage && x.UsageIndex == e.UsageIndex;
        });
        if (!present) {
            D3DVERTEXELEMENT9 kept = e;
            kept.Stream = 0;
            kept.Offset = WORD(newStride);
            extra.push_back(kept);
            copies.emplace_back(srcOffset, newStride);
            sizes.push_back(size);
            newStride += size;
        }
        srcOffset += size;
    }
    std::vector<BYTE> grown(fileVertices * newStride, 0);
    for (size_t v = 0; v < fileVertices; ++v) {
        if (oldStride) std::memcpy(&grown[v * newStride], &perFileVertex[v * oldStride], oldStride);
        for (size_t c = 0; c < copies.size(); ++c) {
            for (UINT b = 0; b < sizes[c]; b += 4) {
                DWORD word = data[uint32_t((v * stride + copies[c].first + b) / 4)].asUInt();
                std::memcpy(&grown[v * newStride + copies[c].second + b], &word, 4);
            }
        }
    }
    perFileVertex.swap(grown);
    extraStride = newStride;
    return true;
}

}  // namespace

XMaterial defaultMaterial()
{
    XMaterial m;
    m.material.Diffuse = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 0.0f};
    m.material.Specular = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 0.0f};
    return m;
}

XMaterial readXMaterial(const DataObject& object)
{
    XMaterial m;
    m.material.Diffuse = colorValue(object.member("faceColor"), true);
    m.material.Power = object.member("power").asFloat();
    m.material.Specular = colorValue(object.member("specularColor"), false);
    m.material.Emissive = colorValue(object.member("emissiveColor"), false);
    m.material.Ambient = D3DCOLORVALUE{0, 0, 0, 1.0f};
    const Document& doc = object.document();
    for (const DataObject* child : doc.resolvedChildren(object)) {
        if (child->is("TextureFilename") && !m.hasTexture) {
            m.hasTexture = true;
            m.textureFilename = text(child->member("filename").asString());
        } else if (child->is("EffectInstance") && !m.hasEffect) {
            readEffectInstance(*child, m);
        }
    }
    return m;
}

bool readXMesh(const DataObject& mesh, XMeshData& out, std::string& error)
{
    const Document& doc = mesh.document();
    out = XMeshData{};
    out.name = text(mesh.name());
    const ValueRef vertices = mesh.member("vertices");
    const ValueRef faces = mesh.member("faces");
    const size_t fileVertices = vertices.size();
    const uint32_t faceCount = faces.size();
    auto fail = [&](const std::string& message) {
        error = "mesh '" + out.name + "': " + message;
        return false;
    };

    const DataObject* normalsObject = nullptr;
    const DataObject* texObject = nullptr;
    const DataObject* colorObject = nullptr;
    const DataObject* materialObject = nullptr;
    std::vector<const DataObject*> extraObjects;
    for (const DataObject* child : doc.resolvedChildren(mesh)) {
        if (child->is("MeshNormals") && !normalsObject) normalsObject = child;
        else if (child->is("MeshTextureCoords") && !texObject) texObject = child;
        else if (child->is("MeshVertexColors") && !colorObject) colorObject = child;
        else if (child->is("MeshMaterialList") && !materialObject) materialObject = child;
        else if (child->is("DeclData") || child->is("FVFData")) extraObjects.push_back(child);
    }

    // Output vertices start as the file's; splitting appends copies.
    out.positions.reserve(fileVertices);
    for (uint32_t v = 0; v < fileVertices; ++v) {
        out.positions.push_back(vector3(vertices[v]));
        out.originalVertex.push_back(v);
    }

    ValueRef faceNormals;
    std::vector<D3DXVECTOR3> normals;   // unit length
    std::vector<DWORD> sameNormal;      // each normal's first index with the same vector
    std::vector<int64_t> normalOf;      // per output vertex, -1 while unset
    std::unordered_map<uint64_t, DWORD> splits;
    if (normalsObject) {
        const ValueRef list = normalsObject->member("normals");
        faceNormals = normalsObject->member("faceNormals");
        if (faceNormals.size() != faceCount) return fail("MeshNormals has a different number of faces");
        normals.reserve(list.size());
        for (uint32_t i = 0; i < list.size(); ++i) {
            D3DXVECTOR3 n = vector3(list[i]);
            if (D3DXVec3LengthSq(&n) > 0) D3DXVec3Normalize(&n, &n);
            normals.push_back(n);
        }
        sameNormal = qxd3dx::pointRepsFromPositions(normals, 0.0f);
        normalOf.assign(fileVertices, -1);
    }

    std::vector<DWORD> polygonOfTriangle;
    std::vector<DWORD> corners;
    for (uint32_t f = 0; f < faceCount; ++f) {
        const ValueRef face = faces[f][1];  // MeshFace: count, indices
        const uint32_t n = face.size();
        if (n < 3) return fail("face " + std::to_string(f) + " has fewer than three vertices");
        ValueRef faceNormal;
        if (normalsObject) {
            faceNormal = faceNormals[f][1];
            if (faceNormal.size() != n) return fail("face " + std::to_string(f) + " has a different number of normals");
        }
        corners.clear();
        for (uint32_t k = 0; k < n; ++k) {
            const uint64_t v = face[k].asUInt();
            if (v >= fileVertices) {
                return fail("face " + std::to_string(f) + " uses vertex " + std::to_string(v) + " of " +
                            std::to_string(fileVertices));
            }
            DWORD vertex = DWORD(v);
            if (normalsObject) {
                const uint64_t raw = faceNormal[k].asUInt();
                if (raw >= normals.size()) return fail("face " + std::to_string(f) + " uses a missing normal");
                // Normals equal in value count as one: no split for a repeated vector.
                const uint64_t ni = sameNormal[raw];
                if (normalOf[vertex] < 0) {
                    normalOf[vertex] = int64_t(ni);
                } else if (normalOf[vertex] != int64_t(ni)) {
                    // Same position, another normal: a vertex of its own.
                    const uint64_t key = (v << 32) | ni;
                    auto it = splits.find(key);
                    if (it == splits.end()) {
                        const DWORD copy = DWORD(out.positions.size());
                        out.positions.push_back(out.positions[vertex]);
                        out.originalVertex.push_back(vertex);
                        normalOf.push_back(int64_t(ni));
                        it = splits.emplace(key, copy).first;
                    }
                    vertex = it->second;
                }
            }
            corners.push_back(vertex);
        }
        for (uint32_t k = 1; k + 1 < n; ++k) {
            out.indices.push_back(corners[0]);
            out.indices.push_back(corners[k]);
            out.indices.push_back(corners[k + 1]);
            polygonOfTriangle.push_back(f);
        }
    }
    const size_t outVertices = out.positions.size();
    if (normalsObject) {
        out.normals.resize(outVertices, D3DXVECTOR3(0, 0, 0));
        for (size_t v = 0; v < outVertices; ++v) {
            if (normalOf[v] >= 0) out.normals[v] = normals[size_t(normalOf[v])];
        }
    }
    if (texObject) {
        const ValueRef coords = texObject->member("textureCoords");
        if (coords.size() != fileVertices) return fail("MeshTextureCoords has a different number of vertices");
        out.texCoords.resize(outVertices);
        for (size_t v = 0; v < outVertices; ++v) {
            const ValueRef c = coords[out.originalVertex[v]];
            out.texCoords[v] = D3DXVECTOR2(c[0].asFloat(), c[1].asFloat());
        }
    }
    if (colorObject) {
        std::vector<D3DCOLOR> perFileVertex(fileVertices, D3DCOLOR_ARGB(0, 0xFF, 0xFF, 0xFF));
        const ValueRef colors = colorObject->member("vertexColors");
        for (uint32_t i = 0; i < colors.size(); ++i) {
            const uint64_t v = colors[i][0].asUInt();  // IndexedColor: index, colour
            if (v >= fileVertices) return fail("a vertex colour names vertex " + std::to_string(v));
            const D3DCOLORVALUE c = colorValue(colors[i][1], true);
            perFileVertex[v] = D3DCOLOR_ARGB(toByte(c.a), toByte(c.r), toByte(c.g), toByte(c.b));
        }
        out.colors.resize(outVertices);
        for (size_t v = 0; v < outVertices; ++v) out.colors[v] = perFileVertex[out.originalVertex[v]];
    }

    std::vector<BYTE> extraPerFileVertex;
    for (const DataObject* extra : extraObjects) {
        std::vector<D3DVERTEXELEMENT9> elements;
        if (extra->is("DeclData")) {
            const ValueRef list = extra->member("Elements");
            for (uint32_t i = 0; i < list.size(); ++i) {
                const DWORD type = list[i].member("Type").asUInt();
                if (type >= D3DDECLTYPE_UNUSED) return fail("DeclData has an unknown element type");
                elements.push_back(D3DVERTEXELEMENT9{0, 0, BYTE(type), BYTE(list[i].member("Method").asUInt()),
                                                     BYTE(list[i].member("Usage").asUInt()),
                                                     BYTE(list[i].member("UsageIndex").asUInt())});
            }
        } else {
            // FVFData carries the parts of its code that the mesh templates do not.
            const DWORD fvf = extra->member("dwFVF").asUInt();
            if (!qxd3d9::isValidFvf(fvf)) return fail("FVFData has an invalid vertex format");
            for (const D3DVERTEXELEMENT9& e : qxd3d9::elementsFromFvf(fvf)) {
                if (e.Usage != D3DDECLUSAGE_POSITION && e.Usage != D3DDECLUSAGE_NORMAL) elements.push_back(e);
            }
        }
        if (elements.empty()) continue;
        if (!addExtraElements(elements, extra->member("data"), fileVertices, out.extraElements, out.extraStride,
                              extraPerFileVertex, error)) {
            return fail(error);
        }
    }
    if (out.extraStride) {
        out.extraData.resize(outVertices * out.extraStride);
        for (size_t v = 0; v < outVertices; ++v) {
            std::memcpy(&out.extraData[v * out.extraStride], &extraPerFileVertex[out.originalVertex[v] * out.extraStride],
                        out.extraStride);
        }
    }

    // Materials: one per entry of the list; each polygon's index goes to its triangles.
    std::vector<DWORD> polygonAttribute(faceCount, 0);
    if (materialObject) {
        const DWORD count = materialObject->member("nMaterials").asUInt();
        const ValueRef faceIndexes = materialObject->member("faceIndexes");
        for (const DataObject* child : doc.resolvedChildren(*materialObject)) {
            if (child->is("Material")) out.materials.push_back(readXMaterial(*child));
        }
        if (out.materials.size() != count) {
            return fail("MeshMaterialList declares " + std::to_string(count) + " materials but holds " +
                        std::to_string(out.materials.size()));
        }
        // D3DX loads files that list fewer indices than faces (the SDK's
        // tiger.x gives one for all): the last index repeats.
        if (count > 0 && faceIndexes.size() == 0 && faceCount > 0) return fail("MeshMaterialList gives no face indices");
        for (uint32_t f = 0; f < faceCount && count > 0; ++f) {
            const uint64_t m = faceIndexes[std::min(f, faceIndexes.size() - 1)].asUInt();
            if (m >= count) return fail("face " + std::to_string(f) + " uses material " + std::to_string(m));
            polygonAttribute[f] = DWORD(m);
        }
    }
    out.attributes.resize(polygonOfTriangle.size());
    for (size_t t = 0; t < polygonOfTriangle.size(); ++t) out.attributes[t] = polygonAttribute[polygonOfTriangle[t]];
    return true;
}

}  // namespace qxd3dx
