// The scene's world matrix from its placement: order of the factors, the
// basis rows, and the translation after the saved world.
#include <gtest/gtest.h>

#include "timeline/scene_transform.h"

namespace {

D3DXMATRIX identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXVECTOR3 transform(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

void expectMatrix(const D3DXMATRIX& actual, const float (&expected)[16], const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i / 4][i % 4], expected[i], 1e-6f) << what << " element " << i;
}

void expectVector(const D3DXVECTOR3& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST(SceneTransform, DefaultsKeepTheSavedWorld)
{
    D3DXMATRIX saved;
    D3DXMatrixRotationY(&saved, 0.7f);
    const D3DXMATRIX w = sceneWorldMatrix(saved, ScenePlacement{});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(w.m[i / 4][i % 4], saved.m[i / 4][i % 4], 1e-6f);
}

TEST(SceneTransform, PositionAloneIsAPureTranslation)
{
    ScenePlacement p;
    p.pos = D3DXVECTOR3(2.0f, 0.0f, 0.0f);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1};
    expectMatrix(sceneWorldMatrix(identity(), p), expected, "translation");
}

TEST(SceneTransform, DirectionAndUpAreTheBasisRows)
{
    ScenePlacement p;
    p.dir = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    p.up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    const float turned[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    expectMatrix(sceneWorldMatrix(identity(), p), turned, "x onto z");

    // Not normalised or made orthogonal: a long direction also scales.
    p.dir = D3DXVECTOR3(2.0f, 0.0f, 0.0f);
    const float stretched[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    expectMatrix(sceneWorldMatrix(identity(), p), stretched, "long direction");
}

TEST(SceneTransform, TranslationComesAfterTheSavedWorld)
{
    D3DXMATRIX saved;
    D3DXMatrixScaling(&saved, 2.0f, 2.0f, 2.0f);
    ScenePlacement p;
    p.pos = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    const D3DXMATRIX w = sceneWorldMatrix(saved, p);
    expectVector(transform(D3DXVECTOR3(0, 0, 0), w), 1.0f, 0.0f, 0.0f, "origin moves by exactly pos");
    expectVector(transform(D3DXVECTOR3(1, 0, 0), w), 3.0f, 0.0f, 0.0f, "scaled, then moved");
}

TEST(SceneTransform, FactorOrderScaleBasisRotationsZYX)
{
    const float quarter = 1.5707963f;
    ScenePlacement rotated;
    rotated.rot = D3DXVECTOR3(quarter, 0.0f, quarter);
    // About z first: x becomes y; then about x: y becomes z.
    expectVector(transform(D3DXVECTOR3(1, 0, 0), sceneWorldMatrix(identity(), rotated)), 0, 0, 1, "z then x");

    ScenePlacement scaledIntoBasis;
    scaledIntoBasis.scale = D3DXVECTOR3(2.0f, 1.0f, 1.0f);
    scaledIntoBasis.dir = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    // Scaled along the scene's own x before the basis turns it onto z.
    expectVector(transform(D3DXVECTOR3(1, 0, 0), sceneWorldMatrix(identity(), scaledIntoBasis)), 0, 0, 2,
                 "scale then basis");

    ScenePlacement basisThenRotation;
    basisThenRotation.dir = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    basisThenRotation.up = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    basisThenRotation.rot = D3DXVECTOR3(0.0f, 0.0f, quarter);
    // The basis takes x to y, then the z rotation takes y to -x (the other
    // order would give +z).
    expectVector(transform(D3DXVECTOR3(1, 0, 0), sceneWorldMatrix(identity(), basisThenRotation)), -1, 0, 0,
                 "basis then rotation");
}

} // namespace
