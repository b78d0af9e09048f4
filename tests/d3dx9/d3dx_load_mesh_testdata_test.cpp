// D3DXLoadMeshFromXInMemory on the third-party .x files, against Assimp:
// triangles, world-space positions (frame transforms applied), subsets and
// materials.

#include "platform/d3d9/recording_device.h"
#include "support/recording_device.h"
#include "platform/d3dx9/mesh/d3dx9mesh.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Point = std::array<float, 3>;

fs::path testdataFolder() { return fs::path(QX_SHARED_TESTDATA) / "x"; }

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when every point of `a` has one in `b` within a relative tolerance.
bool covers(const std::vector<Point>& a, std::vector<Point> b, std::string& missing)
{
    std::sort(b.begin(), b.end());
    for (const Point& p : a) {
        const float tol = 1e-3f * (1.0f + std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]));
        auto it = std::lower_bound(b.begin(), b.end(), Point{p[0] - tol, -INFINITY, -INFINITY});
        bool found = false;
        for (; it != b.end() && (*it)[0] <= p[0] + tol && !found; ++it) {
            found = std::fabs((*it)[1] - p[1]) <= tol && std::fabs((*it)[2] - p[2]) <= tol;
        }
        if (!found) {
            missing = std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]);
            return false;
        }
    }
    return true;
}

struct AssimpSummary {
    size_t triangles = 0;
    std::vector<Point> positions;
};

void walk(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, AssimpSummary& out)
{
    const aiMatrix4x4 world = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) out.triangles += std::max(2u, mesh.mFaces[f].mNumIndices) - 2;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = world * mesh.mVertices[v];
            out.positions.push_back({p.x, p.y, -p.z});  // back into the file's left-handed space
        }
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) walk(scene, *node.mChildren[c], world, out);
}

class LoadMeshTestdata : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::is_directory(testdataFolder())) {
            GTEST_SKIP() << "third-party test files not found at " << testdataFolder() << " (see DESIGN.md)";
        }
        device = qxtest::recordingDevice(16, 16);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        if (device) device->Release();
    }
    qxd3d9::RecordingDevice* device = nullptr;
};

TEST_F(LoadMeshTestdata, EveryFileLoadsLikeAssimpSeesIt)
{
    const char* const files[] = {"test_cube_text.x", "test_cube_binary.x", "test_cube_compressed.x",
                                 "kwxport_test_cubewithvcolors.x", "fromtruespace_bin32.x", "test.x",
                                 "anim_test.x", "BCN_Epileptic.X", "tiger.x", "tiny.x", "spotlight.x",
                                 "malformed_skinweights_oob.x"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string bytes = readBytes(testdataFolder() / name);
        ASSERT_FALSE(bytes.empty());
        ID3DXMesh* mesh = nullptr;
        ID3DXBuffer* adjacency = nullptr;
        ID3DXBuffer* materials = nullptr;
        ID3DXBuffer* effects = nullptr;
        DWORD numMaterials = 0;
        ASSERT_EQ(D3DXLoadMeshFromXInMemory(bytes.data(), DWORD(bytes.size()), D3DXMESH_MANAGED, device, &adjacency,
                                            &materials, &effects, &numMaterials, &mesh),
                  D3D_OK);
        // Assimp writes past its vertex list on this file's skin weights, so
        // it is no oracle there; the mesh loader ignores skin weights.
        if (std::string(name) == "malformed_skinweights_oob.x") {
            EXPECT_GT(mesh->GetNumFaces(), 0u);
            mesh->Release();
            adjacency->Release();
            materials->Release();
            if (effects) effects->Release();
            continue;
        }

        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "x");
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        AssimpSummary theirs;
        walk(*scene, *scene->mRootNode, aiMatrix4x4(), theirs);

        EXPECT_EQ(mesh->GetNumFaces(), theirs.triangles);
        DWORD subsets = 0;
        mesh->GetAttributeTable(nullptr, &subsets);
        // Assimp splits each mesh by material; D3DX keeps one subset per material used.
        std::set<unsigned> usedMaterials;
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) usedMaterials.insert(scene->mMeshes[i]->mMaterialIndex);
        EXPECT_EQ(subsets, usedMaterials.size());
        EXPECT_EQ(numMaterials, scene->mNumMaterials);
        EXPECT_EQ(materials->GetBufferSize() >= numMaterials * sizeof(D3DXMATERIAL), true);
        EXPECT_EQ(adjacency->GetBufferSize(), mesh->GetNumFaces() * 12);

        // Positions the faces use, in world space.
        const BYTE* vertices = nullptr;
        ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vertices), D3D_OK);
        void* indexData = nullptr;
        ASSERT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData), D3D_OK);
        const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
        std::vector<Point> ours;
        for (DWORD i = 0; i < mesh->GetNumFaces() * 3; ++i) {
            DWORD v = wide ? static_cast<DWORD*>(indexData)[i] : static_cast<WORD*>(indexData)[i];
            const float* p = reinterpret_cast<const float*>(vertices + size_t(v) * mesh->GetNumBytesPerVertex());
            ours.push_back({p[0], p[1], p[2]});
        }
        mesh->UnlockIndexBuffer();
        mesh->UnlockVertexBuffer();
        std::string missing;
        EXPECT_TRUE(covers(ours, theirs.positions, missing)) << "ours not in Assimp's: " << missing;
        EXPECT_TRUE(covers(theirs.positions, ours, missing)) << "Assimp's not in ours: " << missing;

        effects->Release();
        materials->Release();
        adjacency->Release();
        mesh->Release();
    }
}

}  // namespace
