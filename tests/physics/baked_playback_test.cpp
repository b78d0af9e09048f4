// Recordings read into tracks, poses found between keys, and the calls a
// step makes on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "gfx/meshes/mesh_state.h"
#include "gfx/render_state/camera.h"
#include "physics/baked_interpolation.h"
#include "physics/baked_playback.h"
#include "physics/baked_reader.h"
#include "physics/cube_geometry.h"
#include "physics/physics_fixture.h"
#include "physics/sprite_drawing.h"
#include "platform/d3d9/call_log.h"
#include "platform/d3d9/device_object.h"

using namespace physics_fixture;
using font_fixture::writeFile;

namespace {

using Lines = std::vector<std::string>;

BakedTrack trackOf(const std::vector<Key>& keys)
{
    BakedTrack track;
    for (const Key& k : keys) {
        track.times.push_back(k.time);
        track.positions.push_back(k.position);
        track.rotations.push_back(k.rotation);
    }
    return track;
}

std::vector<size_t> keyCounts(const TokamakSimulation& simulation)
{
    std::vector<size_t> counts;
    for (const BakedTrack& track : simulation.tracks)
        counts.push_back(track.times.size());
    return counts;
}

std::string worldLine(const D3DXMATRIX& m)
{
    return "SetTransform(D3DTS_WORLD, " + qxd3d9::argMatrix(&m) + ")";
}

const std::string key0 = "0 1 2 3 0 0 0 1\n";

}  // namespace

class BakedPlaybackTest : public PhysicsFixture {
protected:
    std::string stepPrinting(float t)
    {
        ::testing::internal::CaptureStdout();
        stepBaked(simulation(), t);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(BakedPlaybackTest, ReadsWhatTheTextHoldsAndNeverMore)
{
    struct Case {
        const char* what;
        int bodies;
        int invisible;  // index of a body invisible at load, or -1
        std::string text;
        bool read;
        int64_t trackCount;
        std::vector<size_t> keys;
    } cases[] = {
        {"two tracks", 2, -1, "2\n1\n" + key0 + "2 " + key0 + key0, true, 2, {1, 2}},
        {"blanks, tabs and line ends alike", 1, -1, " 1\t2 0 1 2 3\n0 0 0 1\t1 1 1 1 0 0 0 1", true, 1, {2}},
        {"an invisible body has no data", 2, 0, "2\n1\n" + key0, true, 2, {0, 1}},
        {"more tracks than bodies", 1, -1, "3\n1\n" + key0 + "1\n" + key0, true, 3, {1}},
        {"fewer tracks than bodies", 2, -1, "1\n1\n" + key0, true, 1, {1}},
        {"ends in the middle of a key", 2, -1, "2\n1\n" + key0 + "3\n" + key0 + "1 2 3", true, 2, {1, 1}},
        {"ends before a key count", 2, -1, "2\n1\n" + key0, true, 2, {1, 0}},
        {"a word among the numbers", 1, -1, "1\n3\n" + key0 + "1 1 1 x 0 0 0 1\n" + key0, true, 1, {1}},
        {"a key count above the limit", 2, -1, "2\n1\n" + key0 + "1000001\n", true, 0, {}},
        {"a negative key count", 1, -1, "1\n-1\n", true, 0, {}},
        {"the largest key count, cut short", 1, -1, "1\n1000000\n" + key0, true, 1, {1}},
        {"no track count", 1, -1, "tracks", false, 5, {7}},
        {"a negative track count", 1, -1, "-2\n", false, 5, {7}},
        {"nothing at all", 1, -1, "", false, 5, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TokamakSimulation simulation;
        for (int i = 0; i < c.bodies; ++i) {
            BodyRecord body;
            body.invisible = i == c.invisible;
            addBody(simulation, body);
        }
        // What an earlier load left.
        simulation.trackCount = 5;
        simulation.tracks.assign(1, trackOf(std::vector<Key>(7, Key{0.0f, {0, 0, 0}})));
        EXPECT_EQ(readBakedTracks(c.text, simulation), c.read);
        EXPECT_EQ(simulation.trackCount, c.trackCount);
        EXPECT_EQ(keyCounts(simulation), c.keys);
        for (const BakedTrack& track : simulation.tracks) {
            EXPECT_EQ(track.positions.size(), track.times.size());
            EXPECT_EQ(track.rotations.size(), track.times.size());
        }
    }
}

TEST_F(BakedPlaybackTest, ReadsTheNumbersOfEachKeyInPlace)
{
    TokamakSimulation simulation;
    addBody(simulation, BodyRecord{});
    ASSERT_TRUE(readBakedTracks("1 1 0.5 1 -2 3.25 0.5 -0.5 0.25 0.75", simulation));
    const BakedTrack& track = simulation.tracks.at(0);
    EXPECT_EQ(track.times, std::vector<float>{0.5f});
    EXPECT_EQ(track.positions[0], D3DXVECTOR3(1.0f, -2.0f, 3.25f));
    EXPECT_EQ(track.rotations[0], D3DXQUATERNION(0.5f, -0.5f, 0.25f, 0.75f));
    EXPECT_EQ(track.lastKey, -1);
}

// Numbers are read as a C++ stream reads them in the classic locale, odd
// forms included: each key and each track count below is checked against
// what a stream makes of the same text.
TEST_F(BakedPlaybackTest, ReadsNumbersAsAStreamDoes)
{
    const char* const keys[] = {
        "0 1 2 3 0 0 0 1",
        "+0.5 -1.25e+2 3E-2 .5 5. -.75 +1e0 0001.5000",
        "1e-50 -1e-45 1.17549435e-38 3.40282347e+38 1e-39 0 -0 7",
        "0.1 0.2 0.3 0.7 1e-7 123456789 16777217 0.333333333333333333333333",
        "\t\v\f\r 1 2 3 4 5 6 7 8",
        "1.5.25 0 0 0 0 0 0",
        "0 1 2 3 0 0 0 0x10",
        "1e39 0 0 0 0 0 0 1",
        "0 1 2 3 0 0 0 1e",
        "0 1 2 3 0 0 0 1e+",
        "0 1 2 3 0 0 0 1e5e3",
        "0 1 2 3 0 0 0 -",
        "0 1 2 3 0 0 0 +-1",
        "0 1 2 3 0 0 0 .e1",
        "0 1 2 3 0 0 0 inf",
        "0 1 2 3 0 0 0 nan",
    };
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        std::istringstream stream{std::string(key)};
        stream.imbue(std::locale::classic());
        float v[8] = {};
        bool whole = true;
        for (float& value : v)
            whole = whole && static_cast<bool>(stream >> value);

        TokamakSimulation simulation;
        addBody(simulation, BodyRecord{});
        ASSERT_TRUE(readBakedTracks("1\n1\n" + std::string(key), simulation));
        const BakedTrack& track = simulation.tracks.at(0);
        ASSERT_EQ(track.times.size(), whole ? 1u : 0u);
        if (!whole)
            continue;
        const float read[8] = {track.times[0],        track.positions[0].x, track.positions[0].y, track.positions[0].z,
                               track.rotations[0].x,  track.rotations[0].y, track.rotations[0].z, track.rotations[0].w};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(std::bit_cast<uint32_t>(read[i]), std::bit_cast<uint32_t>(v[i])) << i << ": " << read[i] << " vs " << v[i];
        }
    }

    const char* const counts[] = {"1", "+1", "-0", " \n 1", "1.5", "0x1", "2147483648", "99999999999999999999", "+", "-", "x"};
    for (const char* count : counts) {
        SCOPED_TRACE(count);
        std::istringstream stream{std::string(count)};
        stream.imbue(std::locale::classic());
        int declared = 0;
        const bool readable = static_cast<bool>(stream >> declared) && declared >= 0;
        TokamakSimulation simulation;
        simulation.trackCount = 5;
        EXPECT_EQ(readBakedTracks(count, simulation), readable);
        EXPECT_EQ(simulation.trackCount, readable ? declared : 5);
    }
}

TEST_F(BakedPlaybackTest, InterpolatesBetweenKeysAndHoldsTheEnds)
{
    D3DXQUATERNION turned;
    const D3DXVECTOR3 axis(0, 1, 0);
    D3DXQuaternionRotationAxis(&turned, &axis, 2.0f);
    const D3DXQUATERNION still(0, 0, 0, 1);
    BakedTrack two = trackOf({{0.0f, {0, 0, 0}, still}, {2.0f, {4, 8, -4}, turned}});
    struct Case {
        float t;
        int key;
        float f;
        D3DXVECTOR3 position;
        float angle;
    } cases[] = {
        {0.5f, 0, 0.25f, {1, 2, -1}, 0.5f},
        {0.0f, 0, 0.0f, {0, 0, 0}, 0.0f},
        {-3.0f, 0, 0.0f, {0, 0, 0}, 0.0f},
        {2.0f, 1, 0.0f, {4, 8, -4}, 2.0f},
        {5.0f, 1, 0.0f, {4, 8, -4}, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const BakedPose pose = sampleBakedPose(two, c.t);
        EXPECT_EQ(two.lastKey, c.key);
        EXPECT_FLOAT_EQ(bakedFraction(two, c.key, c.t), c.f);
        EXPECT_NEAR(pose.position.x, c.position.x, 1e-5f);
        EXPECT_NEAR(pose.position.y, c.position.y, 1e-5f);
        EXPECT_NEAR(pose.position.z, c.position.z, 1e-5f);
        EXPECT_NEAR(2.0f * std::acos(std::min(1.0f, pose.rotation.w)), c.angle, 1e-3f);
    }

    BakedTrack one = trackOf({{1.0f, {3, 2, 1}, turned}});
    for (float t : {-10.0f, 0.0f, 1.0f, 1.5f, 100.0f}) {
        const BakedPose pose = sampleBakedPose(one, t);
        EXPECT_EQ(pose.position, D3DXVECTOR3(3, 2, 1)) << t;
        EXPECT_EQ(pose.rotation, turned) << t;
    }
}

TEST_F(BakedPlaybackTest, TheKeySearchStartsOverWhenTimeGoesBack)
{
    const std::vector<Key> keys = {{0.0f, {0, 0, 0}}, {1.0f, {2, 0, 0}}, {2.0f, {2, 4, 0}}};
    BakedTrack fresh = trackOf(keys);
    const BakedPose alone = sampleBakedPose(fresh, 0.5f);

    BakedTrack played = trackOf(keys);
    sampleBakedPose(played, 1.5f);
    EXPECT_EQ(played.lastKey, 1);
    const BakedPose back = sampleBakedPose(played, 0.5f);
    EXPECT_EQ(played.lastKey, 0);
    EXPECT_FLOAT_EQ(bakedFraction(played, 0, 0.5f), 0.5f);
    EXPECT_EQ(back.position, alone.position);
    EXPECT_EQ(back.position, D3DXVECTOR3(1, 0, 0));

    // Forward again continues from the key found last.
    sampleBakedPose(played, 1.25f);
    EXPECT_EQ(played.lastKey, 1);
    sampleBakedPose(played, 7.0f);
    EXPECT_EQ(played.lastKey, 2);
}

TEST_F(BakedPlaybackTest, PlainCubesAreDrawnTogetherInOneCallAndTheWorldIsRestored)
{
    for (int i = 0; i < 3; ++i)
        addCube();
    writeFile("drop.baked", bakedText({{{0, {0, 0, 0}}}, {{0, {1, 0, 0}}}, {{0, {0, 0, 5}}, {1, {0, 0, 6}}}}));
    loadBakedPhysics(simulation());
    ASSERT_EQ(simulation().trackCount, 3);

    D3DXMATRIX outer;
    D3DXMatrixTranslation(&outer, 7, 8, 9);
    recorder->SetTransform(D3DTS_WORLD, &outer);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    recorder->log().clear();
    EXPECT_EQ(stepPrinting(0.5f), "");
    EXPECT_EQ(recorder->log().lines(),
              (Lines{"SetFVF(0x152)", "SetFVF(0x152)", "SetFVF(0x152)",
                     worldLine(identity), "SetFVF(0x152)", "DrawPrimitiveUP(4, 36, data, 36)", worldLine(outer)}));
    EXPECT_EQ(simulation().tracks[2].lastKey, 0);

    // t = -1 is no time at all: no call, no key search.
    recorder->log().clear();
    stepBaked(simulation(), -1.0f);
    EXPECT_EQ(recorder->log().lines(), Lines{});
    EXPECT_EQ(simulation().tracks[2].lastKey, 0);
}

TEST_F(BakedPlaybackTest, TheBatchHoldsEachCubeHalfSizedAtItsPose)
{
    BodyRecord body;
    const CubeFaces faces = cubeFaces(body);
    D3DXMATRIX scaling, rotation, translation, world;
    D3DXMatrixScaling(&scaling, 0.5f, 0.5f, 0.5f);
    D3DXMatrixRotationY(&rotation, 1.5707964f);
    D3DXMatrixTranslation(&translation, 10, 0, 0);
    D3DXMatrixMultiply(&world, &scaling, &rotation);
    D3DXMatrixMultiply(&world, &world, &translation);
    std::vector<CubeVertex> batch;
    appendBatchedCube(batch, faces, world);
    ASSERT_EQ(batch.size(), 36u);
    // Face 0 (normal -z) turned a quarter about y faces -x; normals are
    // transformed as directions, scale included. Its first triangle is
    // vertices 0, 1, 2 and the second 0, 2, 3.
    EXPECT_NEAR(batch[0].nx, -0.5f, 1e-5f);
    EXPECT_NEAR(batch[0].nz, 0.0f, 1e-5f);
    const int expectedCorners[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const CubeVertex& source = faces[0][static_cast<size_t>(expectedCorners[i])];
        const D3DXVECTOR3 corner(source.x, source.y, source.z);
        D3DXVECTOR3 placed;
        D3DXVec3TransformCoord(&placed, &corner, &world);
        EXPECT_NEAR(batch[static_cast<size_t>(i)].x, placed.x, 1e-5f);
        EXPECT_NEAR(batch[static_cast<size_t>(i)].z, placed.z, 1e-5f);
        EXPECT_NEAR(batch[static_cast<size_t>(i)].x, 9.5f, 1e-5f) << "half a unit in front of the centre";
    }
}

TEST_F(BakedPlaybackTest, TracksAndBodiesOutOfStepGiveTheFailsafeAtEveryStep)
{
    addCube();
    addCube();
    writeFile("drop.baked", bakedText({{{0, {0, 0, 0}}}}));
    loadBakedPhysics(simulation());
    recorder->log().clear();
    EXPECT_EQ(stepPrinting(0.0f), "stepBaked failsafe\n");
    EXPECT_EQ(stepPrinting(1.0f), "stepBaked failsafe\n");
    EXPECT_EQ(recorder->log().linesOf("DrawPrimitiveUP"), Lines{});
    EXPECT_EQ(recorder->log().linesOf("SetTransform"), Lines{});

    // A bigger declared count than bodies, too.
    writeFile("drop.baked", bakedText({{{0, {0, 0, 0}}}, {{0, {0, 0, 0}}}, {{0, {0, 0, 0}}}}));
    loadBakedPhysics(simulation());
    EXPECT_EQ(stepPrinting(0.0f), "stepBaked failsafe\n");
}

TEST_F(BakedPlaybackTest, AMissingRecordingKeepsTheTracksAndNoTracksDrawNothing)
{
    addCube();
    recorder->log().clear();
    EXPECT_EQ(stepPrinting(0.0f), "");
    EXPECT_EQ(recorder->log().lines(), Lines{});

    writeFile("drop.baked", bakedText({{{0, {0, 0, 0}}, {1, {1, 1, 1}}}}));
    loadBakedPhysics(simulation());
    sceneValues().currentSceneName = "other";
    loadBakedPhysics(simulation());
    EXPECT_EQ(keyCounts(simulation()), std::vector<size_t>{2});
}

TEST_F(BakedPlaybackTest, InvisibleBodiesBeforeAndAfterLoading)
{
    PhysObjectHandle hidden = addCube();
    PhysObjectHandle shown = addCube();
    hidden.object->body()->invisible = 1;
    // Only the visible body's keys are in the file.
    writeFile("drop.baked", "2\n1\n" + key0);
    loadBakedPhysics(simulation());
    EXPECT_EQ(keyCounts(simulation()), (std::vector<size_t>{0, 1}));

    hidden.object->body()->invisible = 0;
    recorder->log().clear();
    stepBaked(simulation(), 0.0f);
    EXPECT_EQ(recorder->log().linesOf("DrawPrimitiveUP"), Lines{"DrawPrimitiveUP(4, 12, data, 36)"})
        << "a body without keys is not drawn";

    shown.object->body()->invisible = 1;
    recorder->log().clear();
    stepBaked(simulation(), 0.0f);
    EXPECT_EQ(recorder->log().linesOf("DrawPrimitiveUP"), Lines{});
    EXPECT_EQ(simulation().tracks[1].lastKey, 0) << "made invisible after loading, its track stays";
}

TEST_F(BakedPlaybackTest, TexturedCubesAreDrawnFaceByFaceWithTheirTexturesAndMatrices)
{
    IDirect3DTexture9 *base = nullptr, *facet = nullptr;
    ASSERT_EQ(recorder->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &base, nullptr), D3D_OK);
    ASSERT_EQ(recorder->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &facet, nullptr), D3D_OK);
    PhysObjectHandle plain = addCube();
    PhysObjectHandle textured = addCube();
    BodyRecord& body = *textured.object->body();
    body.baseTexture = ownedHandle<TextureHandle>(base);
    body.facetTextures[4] = ownedHandle<TextureHandle>(facet);
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 0.5f, 0, 0);
    body.facetMatrices[4] = shift;
    body.facetMatrixSet[4] = 1;
    writeFile("drop.baked", bakedText({{{0, {0, 0, 0}}}, {{0, {2, 0, 0}}}}));
    loadBakedPhysics(simulation());

    D3DXMATRIX scaling, translation, plainWorld, texturedWorld, identity;
    D3DXMatrixScaling(&scaling, 0.5f, 0.5f, 0.5f);
    plainWorld = scaling;
    D3DXMatrixTranslation(&translation, 2, 0, 0);
    D3DXMatrixMultiply(&texturedWorld, &scaling, &translation);
    D3DXMatrixIdentity(&identity);
    const std::string fan = "DrawPrimitiveUP(6, 2, data, 36)";
    recorder->log().clear();
    stepBaked(simulation(), 0.0f);
    EXPECT_EQ(recorder->log().lines(),
              (Lines{worldLine(plainWorld),  // a facet anywhere: every cube sets its world
                     "SetFVF(0x152)",
                     worldLine(texturedWorld),
                     "SetFVF(0x152)",
                     "SetTexture(0, " + qxd3d9::objectLabel(base) + ")",
                     fan, fan, fan, fan, fan,
                     "SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 3)",
                     "SetTransform(D3DTS_TEXTURE0, " + qxd3d9::argMatrix(&shift) + ")",
                     "SetTexture(0, " + qxd3d9::objectLabel(facet) + ")",
                     fan,
                     "SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0)",
                     worldLine(identity),
                     "SetFVF(0x152)",
                     "DrawPrimitiveUP(4, 12, data, 36)",
                     worldLine(identity)}));
}

TEST_F(BakedPlaybackTest, CornerCoordinatesReplaceTheDefaultsCornerByCorner)
{
    BodyRecord body;
    const CubeFaces plain = cubeFaces(body);
    EXPECT_EQ(plain[0][3].u, 0.0f);
    EXPECT_EQ(plain[0][3].v, 1.0f);
    EXPECT_EQ(plain[5][2].u, 1.0f);
    EXPECT_EQ(plain[5][2].v, 1.0f);
    body.customUVs = 1;
    for (int i = 0; i < 16; ++i)
        body.cornerUVs[static_cast<size_t>(i)] = 0.01 * (i + 1);
    const CubeFaces custom = cubeFaces(body);
    // Face 0 vertex 3 sits on corner (-1, -1, -1): pair 0.
    EXPECT_FLOAT_EQ(custom[0][3].u, 0.01f);
    EXPECT_FLOAT_EQ(custom[0][3].v, 0.02f);
    for (const CubeFace& face : custom) {
        for (const CubeVertex& v : face) {
            const int corner = cubeCornerIndex(v.x, v.y, v.z);
            EXPECT_FLOAT_EQ(v.u, 0.01f * static_cast<float>(2 * corner + 1));
            EXPECT_FLOAT_EQ(v.v, 0.01f * static_cast<float>(2 * corner + 2));
            EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
        }
    }
    const float corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cubeCornerIndex(corners[i][0], corners[i][1], corners[i][2]), i);
}

TEST_F(BakedPlaybackTest, SpritesFaceTheCameraInDistanceOrderWhenAsked)
{
    const D3DXVECTOR3 eye(0, 0, -10);
    const std::vector<D3DXVECTOR3> positions = {{0, 0, 5}, {0, 0, -5}, {0, 5, -10}, {5, 0, -10}, {0, 0, 0}};
    EXPECT_EQ(spriteDrawOrder(positions, eye, false), positions);
    EXPECT_EQ(spriteDrawOrder(positions, eye, true),
              (std::vector<D3DXVECTOR3>{{0, 0, -5}, {0, 5, -10}, {5, 0, -10}, {0, 0, 0}, {0, 0, 5}}))
        << "equal distances keep their list order";

    BodyRecord body;
    body.kind = BodyKind::sprite;
    addBody(simulation(), body);
    addBody(simulation(), body);
    writeFile("drop.baked", bakedText({{{0, {0, 0, 0}}}, {{0, {1, 0, 0}}}}));
    loadBakedPhysics(simulation());
    recorder->log().clear();
    stepBaked(simulation(), 0.0f);
    EXPECT_EQ(recorder->log().linesOf("SetFVF"), Lines{"SetFVF(0x142)"});
    EXPECT_EQ(recorder->log().linesOf("DrawPrimitiveUP"), Lines{"DrawPrimitiveUP(4, 4, data, 24)"});
}

TEST_F(BakedPlaybackTest, AMeshBodyWithoutAMeshDrawsNothing)
{
    BodyRecord body;
    body.scale = D3DXVECTOR3(2, 2, 2);
    addBody(simulation(), body);
    writeFile("drop.baked", bakedText({{{0, {1, 0, 0}}}}));
    loadBakedPhysics(simulation());
    recorder->log().clear();
    stepBaked(simulation(), 0.0f);
    EXPECT_EQ(recorder->log().linesOf("DrawPrimitiveUP"), Lines{});
    EXPECT_EQ(recorder->log().linesOf("DrawIndexedPrimitive"), Lines{});
    EXPECT_EQ(recorder->log().linesOf("SetRenderState"), Lines{});
}

TEST_F(BakedPlaybackTest, MeshBodiesDrawEverySubsetOfTheirMeshAtTheirPose)
{
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL, recorder, &mesh), D3D_OK);
    DWORD* attributes = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &attributes), D3D_OK);
    attributes[0] = 0;
    attributes[1] = 1;
    mesh->UnlockAttributeBuffer();
    IDirect3DTexture9* base = nullptr;
    ASSERT_EQ(recorder->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &base, nullptr), D3D_OK);

    BodyRecord body;
    body.mesh = ownedHandle<MeshHandle>(mesh);
    body.baseTexture = ownedHandle<TextureHandle>(base);
    body.scale = D3DXVECTOR3(2, 3, 4);
    addBody(simulation(), body);
    const D3DXVECTOR3 axis(0, 0, 1);
    D3DXQUATERNION turned;
    D3DXQuaternionRotationAxis(&turned, &axis, 0.5f);
    writeFile("drop.baked", bakedText({{{0, {1, 2, 3}, turned}}}));
    loadBakedPhysics(simulation());

    D3DXMATRIX outer, scaling, rotation, translation, world;
    D3DXMatrixTranslation(&outer, 0, 10, 0);
    recorder->SetTransform(D3DTS_WORLD, &outer);
    D3DXMatrixScaling(&scaling, 2, 3, 4);
    D3DXMatrixRotationQuaternion(&rotation, &turned);
    D3DXMatrixTranslation(&translation, 1, 2, 3);
    D3DXMatrixMultiply(&world, &scaling, &rotation);
    D3DXMatrixMultiply(&world, &world, &translation);
    D3DXMatrixMultiply(&world, &world, &outer);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);

    // One subset unless the mesh's loader recorded more, as the mesh's own draw.
    for (const DWORD subsets : {DWORD(1), DWORD(2)}) {
        SCOPED_TRACE(subsets);
        meshState().recordSubsets(simulation().bodies.back().mesh.object, subsets);
        recorder->log().clear();
        stepBaked(simulation(), 0.0f);
        EXPECT_EQ(recorder->log().linesOf("SetTexture"), Lines{"SetTexture(0, " + qxd3d9::objectLabel(base) + ")"});
        EXPECT_EQ(recorder->log().linesOf("SetTransform"), (Lines{worldLine(world), worldLine(identity), worldLine(outer)}));
        EXPECT_EQ(recorder->log().linesOf("SetRenderState"), Lines{"SetRenderState(D3DRS_NORMALIZENORMALS, 1)"});
        EXPECT_EQ(recorder->log().linesOf("DrawIndexedPrimitive").size(), size_t(subsets));
    }
}

TEST_F(BakedPlaybackTest, SpritesWithAnEffectAreDrawnInsideItsPass)
{
    BodyRecord body;
    body.kind = BodyKind::sprite;
    addBody(simulation(), body);
    writeFile("drop.baked", bakedText({{{0, {0, 0, 0}}}}));
    loadBakedPhysics(simulation());

    // The pass sets fog off; End puts it back, so the draw sits between.
    static const char source[] = "float4x4 world; technique t { pass p { FogEnable = FALSE; } }";
    ID3DXEffect* fx = nullptr;
    ASSERT_EQ(D3DXCreateEffect(recorder, source, sizeof source - 1, nullptr, nullptr, 0, nullptr, &fx, nullptr), S_OK);
    auto* data = new EffectData();
    data->effect = fx;
    recorder->SetRenderState(D3DRS_FOGENABLE, TRUE);

    // An empty effect handle draws the sprites without an effect.
    recorder->log().clear();
    stepBaked(simulation(), 0.0f);
    EXPECT_EQ(recorder->log().linesOf("D3DRS_FOGENABLE"), Lines{});

    simulation().renderEffect = ownedHandle<EffectHandle>(data);
    recorder->log().clear();
    stepBaked(simulation(), 0.0f);
    const Lines lines = recorder->log().lines();
    const Lines inPass = {"SetRenderState(D3DRS_FOGENABLE, 0)", "SetFVF(0x142)", "DrawPrimitiveUP(4, 2, data, 24)"};
    EXPECT_NE(std::search(lines.begin(), lines.end(), inPass.begin(), inPass.end()), lines.end());
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(lines.back(), worldLine(identity));
    DWORD fog = FALSE;
    recorder->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, DWORD(TRUE));
    // The automatic world parameter saw the identity the sprites are drawn under.
    D3DXMATRIX world;
    ASSERT_EQ(fx->GetMatrix("world", &world), S_OK);
    EXPECT_EQ(world, identity);
}

TEST_F(BakedPlaybackTest, SpriteQuadsAreUprightFacingTheEye)
{
    // Eye on -z looking at the origin, y up: the quad spans one size each
    // way, texture origin at its top left.
    setCameraPos(D3DXVECTOR3(0, 0, -10));
    setCameraTarget(D3DXVECTOR3(0, 0, 0));
    setCameraUp(D3DXVECTOR3(0, 1, 0));
    const std::vector<SpriteVertex> v = spriteVertices({D3DXVECTOR3(1, 2, 3)}, 1.0f);
    ASSERT_EQ(v.size(), 6u);
    struct Corner {
        float x, y, u, v;
    } expected[6] = {{0, 3, 0, 0}, {2, 3, 1, 0}, {0, 1, 0, 1}, {2, 1, 1, 1}, {0, 1, 0, 1}, {2, 3, 1, 0}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(v[i].y, expected[i].y, 1e-5f);
        EXPECT_NEAR(v[i].z, 3.0f, 1e-5f);
        EXPECT_EQ(v[i].u, expected[i].u);
        EXPECT_EQ(v[i].v, expected[i].v);
        EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
    }
    const std::vector<SpriteVertex> big = spriteVertices({D3DXVECTOR3(0, 0, 0)}, 2.5f);
    EXPECT_NEAR(big[3].x - big[0].x, 5.0f, 1e-5f);
}
