// The .x reader on real files made by other programs (../shared/testdata/x),
// checked against Assimp reading the same bytes.

#include "platform/d3dx9/xfile/xfile_reader.h"
#include "d3dx9/xfile_tree_expect.h"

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

using namespace qx::xfile;
namespace fs = std::filesystem;

// QX_SHARED_TESTDATA must be defined by the build as the shared test data root.
fs::path testdataFolder() { return fs::path(QX_SHARED_TESTDATA) / "x"; }

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes. A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> xFiles()
{
    std::vector<fs::path> files;
    if (!fs::is_directory(testdataFolder())) return files;
    for (const auto& entry : fs::directory_iterator(testdataFolder())) {
        std::string ext = entry.path().extension().string();
        // Lowercases the extension, so ".X" files are picked up as well.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".x") files.push_back(entry.path());
    }
    // Sorting makes the order of files, and of any failures, the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// Placed first in a test, it skips the test when the folder is absent instead of failing it.
#define SKIP_WITHOUT_TESTDATA()                                                                         \
    if (!fs::is_directory(testdataFolder()))                                                            \
    GTEST_SKIP() << "third-party test files not found at " << testdataFolder() << " (see DESIGN.md)"

// Positions as the 32-bit floats both sides store, rounded to a grid so that
// float noise does not split equal points.
using Point = std::array<long, 3>;
Point gridPoint(double x, double y, double z)
{
    // Narrows to float first, then keeps three decimals, so 0.12345 becomes 123 and 0.1236 becomes
    // 124.
    auto q = [](double v) { return std::lround(double(float(v)) * 1000.0); };
    return {q(x), q(y), q(z)};
}

struct MeshSummary {
    size_t meshes = 0;
    size_t vertices = 0;     // as declared
    size_t faces = 0;
    size_t faceCorners = 0;  // Assimp gives every face corner its own vertex
    // Distinct positions that faces actually use, so vertices no face refers to do not count.
    std::set<Point> usedPositions;
};

// Walks an object and its embedded children depth first, adding each Mesh's counts. References are
// not followed, so a referenced mesh is counted only where it is embedded.
void collectMeshes(const Document& doc, const DataObject& object, MeshSummary& summary)
{
    if (object.is("Mesh")) {
        ++summary.meshes;
        ValueRef vertices = object.member("vertices");
        ValueRef faces = object.member("faces");
        summary.vertices += vertices.size();
        summary.faces += faces.size();
        // The declared counts must match the lengths of the arrays that were read.
        EXPECT_EQ(object.member("nVertices").asUInt(), vertices.size());
        EXPECT_EQ(object.member("nFaces").asUInt(), faces.size());
        for (uint32_t f = 0; f < faces.size(); ++f) {
            ValueRef indices = faces[f].member("faceVertexIndices");
            summary.faceCorners += indices.size();
            for (uint32_t k = 0; k < indices.size(); ++k) {
                // An index past the vertex list gives a ValueRef that is not valid.
                ValueRef v = vertices[indices[k].asUInt()];
                if (!v.valid()) continue;  // out-of-range indices are the mesh loader's to refuse
                summary.usedPositions.insert(gridPoint(v.member("x").asDouble(), v.member("y").asDouble(), v.member("z").asDouble()));
            }
        }
    }
    for (const Child& c : object.children()) {
        if (!c.isReference()) collectMeshes(doc, doc.object(c.object), summary);
    }
}

MeshSummary summarize(const Document& doc)
{
    MeshSummary summary;
    for (const DataObject* o : doc.topLevel()) collectMeshes(doc, *o, summary);
    return summary;
}

// Assimp turns the file's left-handed space into its right-handed one by
// negating z; undo that so positions compare directly.
MeshSummary summarize(const aiScene& scene)
{
    MeshSummary summary;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        // Assimp gives each face corner its own vertex, so this total is later compared with
        // faceCorners.
        summary.vertices += mesh.mNumVertices;
        summary.faces += mesh.mNumFaces;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            summary.usedPositions.insert(gridPoint(p.x, p.y, -p.z));
        }
    }
    return summary;
}

TEST(XFileTestdata, EveryFileParsesAndAgreesWithAssimp)
{
    SKIP_WITHOUT_TESTDATA();
    const std::vector<fs::path> files = xFiles();
    // Once the folder exists, it must hold at least one .x file.
    ASSERT_FALSE(files.empty());
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = readBytes(path);
        ReadResult ours = readXFile(bytes.data(), bytes.size());
        ASSERT_TRUE(ours) << ours.error;
        const MeshSummary mine = summarize(*ours.document);
        EXPECT_GT(mine.meshes, 0u);
        // Assimp writes past its vertex list on this file's skin weights, so
        // it is no oracle there.
        if (path.filename() == "malformed_skinweights_oob.x")
            continue;

        Assimp::Importer importer;
        // The "x" hint names the format, because memory input has no file name. Flags of 0 request
        // no post-processing.
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "x");
        if (!scene) {
            ADD_FAILURE() << "Assimp refused the file: " << importer.GetErrorString();
            continue;
        }
        const MeshSummary theirs = summarize(*scene);
        // Faces must match in number, our corners must match Assimp's vertex count, and the used
        // positions must match as sets.
        EXPECT_EQ(mine.faces, theirs.faces);
        EXPECT_EQ(mine.faceCorners, theirs.vertices);
        EXPECT_EQ(mine.usedPositions, theirs.usedPositions);
    }
}

TEST(XFileTestdata, TextBinaryAndCompressedCubeGiveTheSameTree)
{
    SKIP_WITHOUT_TESTDATA();
    const std::string text = readBytes(testdataFolder() / "test_cube_text.x");
    const std::string binary = readBytes(testdataFolder() / "test_cube_binary.x");
    const std::string packed = readBytes(testdataFolder() / "test_cube_compressed.x");
    ReadResult a = readXFile(text.data(), text.size());
    ReadResult b = readXFile(binary.data(), binary.size());
    ReadResult c = readXFile(packed.data(), packed.size());
    ASSERT_TRUE(a) << a.error;
    ASSERT_TRUE(b) << b.error;
    ASSERT_TRUE(c) << c.error;
    // These checks confirm the files really are in the binary and compressed forms, so the tree
    // comparisons below compare different encodings.
    EXPECT_EQ(b.document->encoding, Encoding::Binary);
    EXPECT_TRUE(c.document->compressed);
    ASSERT_FALSE(a.document->topLevel().empty());
    xfile_test::expectSameTree(*a.document, *b.document);
    xfile_test::expectSameTree(*a.document, *c.document);
}

}  // namespace
