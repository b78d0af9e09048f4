// A lit sphere under an orthographic camera: at chosen pixels the colour
// follows Direct3D 9's lighting formulas for the sphere's normal there
// (lighting is per vertex, so a fine tessellation and a small tolerance).

#include <algorithm>
#include <cmath>

#include "gl_fixture.h"

namespace {

// The layout matches D3DFVF_XYZ | D3DFVF_NORMAL: a position followed by a normal.
struct NormalVertex {
  float x, y, z, nx, ny, nz;
};

constexpr float kRadius = 1.0f;
constexpr float kCentreZ = 5.0f;
constexpr float kHalfExtent = 1.25f;  // the view spans -1.25..1.25 in x and y

D3DMATRIX identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// Orthographic, left-handed, z 0..10 to depth 0..1.
D3DMATRIX ortho() {
  D3DMATRIX m{};
  // Scaling x and y by 1 / 1.25 maps ±1.25 to ±1, and scaling z by 0.1 maps 0..10 to 0..1; there
  // is no translation.
  m._11 = 1 / kHalfExtent;
  m._22 = 1 / kHalfExtent;
  m._33 = 1.0f / 10.0f;
  m._44 = 1;
  return m;
}

struct SpherePoint {
  float x, y, z;  // on the sphere, facing the camera
  float nx, ny, nz;
};

// The sphere point seen at the centre of pixel (px, py) of a 64x64 target.
SpherePoint pointAt(int px, int py) {
  // Pixel index to view coordinates: px 32 gives 0, px 38 gives (76/64 - 1) * 1.25 ≈ 0.234, and px
  // 52 gives ≈ 0.781.
  float x = (2.0f * px / 64.0f - 1.0f) * kHalfExtent;
  float y = (1.0f - 2.0f * py / 64.0f) * kHalfExtent;
  // The negative root picks the hemisphere facing the camera; the point must satisfy x² + y² ≤ 1,
  // which every probe does.
  float z = -std::sqrt(kRadius * kRadius - x * x - y * y);
  // On a sphere, the normal is the offset from the centre divided by the radius.
  return {x, y, kCentreZ + z, x / kRadius, y / kRadius, z / kRadius};
}

}  // namespace

class GLLightingTest : public GLDeviceTest {
 protected:
  void SetUp() override {
    GLDeviceTest::SetUp();
    if (!device) return;
    // 49 * 97 = 4753 vertices fit in 16-bit indices; 48 * 96 * 2 = 9216 triangles.
    const int rings = 48, segments = 96;
    std::vector<NormalVertex> vertices;
    for (int r = 0; r <= rings; ++r) {
      // theta runs from the +y pole at 0 to the -y pole at π, and phi goes around the y axis.
      float theta = float(M_PI) * r / rings;
      for (int s = 0; s <= segments; ++s) {
        float phi = 2.0f * float(M_PI) * s / segments;
        float nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta), nz = std::sin(theta) * std::sin(phi);
        vertices.push_back({nx * kRadius, ny * kRadius, kCentreZ + nz * kRadius, nx, ny, nz});
      }
    }
    std::vector<WORD> indices;
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < segments; ++s) {
        // a is segment s on ring r, and b is the same segment on the next ring; each quad becomes
        // two triangles.
        WORD a = WORD(r * (segments + 1) + s), b = WORD(a + segments + 1);
        indices.insert(indices.end(), {a, WORD(a + 1), b, WORD(a + 1), WORD(b + 1), b});  // clockwise from the front
      }
    vertexCount = UINT(vertices.size());
    triangleCount = UINT(indices.size() / 3);
    ASSERT_EQ(device->CreateVertexBuffer(UINT(vertices.size() * sizeof(NormalVertex)), D3DUSAGE_WRITEONLY,
                                         D3DFVF_XYZ | D3DFVF_NORMAL, D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(UINT(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                        D3DPOOL_MANAGED, &ib, nullptr),
              D3D_OK);
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, vertices.data(), vertices.size() * sizeof(NormalVertex));
    vb->Unlock();
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, indices.data(), indices.size() * 2);
    ib->Unlock();
  }

  // The buffers are released before the base TearDown releases the device.
  void TearDown() override {
    if (vb) vb->Release();
    if (ib) ib->Release();
    GLDeviceTest::TearDown();
  }

  void drawSphere() {
    // With identity world and view, sphere coordinates go straight into the orthographic
    // projection.
    D3DMATRIX id = identity(), proj = ortho();
    device->SetTransform(D3DTS_WORLD, &id);
    device->SetTransform(D3DTS_VIEW, &id);
    device->SetTransform(D3DTS_PROJECTION, &proj);
    D3DMATERIAL9 material{};
    // A white diffuse and ambient material makes each vertex colour equal ambient + light diffuse
    // × N·L × attenuation.
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(32, 32, 32));
    // Stage 0 outputs only the lit vertex colour, so no texture affects the result.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Clears the target to black and depth to 1 before drawing.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    device->SetStreamSource(0, vb, 0, sizeof(NormalVertex));
    device->SetIndices(ib);
    device->BeginScene();
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, 0, triangleCount), D3D_OK);
    device->EndScene();
    read();
  }

  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  UINT vertexCount = 0, triangleCount = 0;
};

// All six probe pixels land on the sphere's front face.
static const int kProbes[][2] = {{32, 32}, {24, 28}, {40, 36}, {30, 44}, {38, 20}, {20, 34}};

TEST_F(GLLightingTest, DirectionalLightGivesAmbientPlusDiffuseTimesNDotL) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {0.8f, 0.6f, 0.4f, 1};
  light.Direction = {1, -1, 2};  // normalised by the device
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  drawSphere();
  float len = std::sqrt(1.0f + 1.0f + 4.0f);
  // The direction toward the light is the negated Direction normalised by √6.
  float L[3] = {-1 / len, 1 / len, -2 / len};
  for (auto [px, py] : kProbes) {
    SpherePoint s = pointAt(px, py);
    float nDotL = std::max(0.0f, s.nx * L[0] + s.ny * L[1] + s.nz * L[2]);
    // Per channel: 32/255 ambient plus diffuse × N·L, clamped to 1, scaled to 0..255 and rounded;
    // the tolerance of 4 allows for per-vertex interpolation.
    auto channel = [&](float d) { return int(std::min(1.0f, 32 / 255.0f + d * nDotL) * 255 + 0.5f); };
    EXPECT_TRUE(near(at(px, py), {channel(0.8f), channel(0.6f), channel(0.4f), 255}, 4)) << px << "," << py;
  }
  // Pixel (1, 1) maps to about (-1.21, 1.21), which lies outside the unit sphere.
  EXPECT_TRUE(near(at(1, 1), {0, 0, 0, 255}, 0));  // outside the sphere
}

TEST_F(GLLightingTest, PointLightAttenuatesWithDistance) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = {1, 1, 1, 1};
  light.Position = {0.5f, 0.5f, 2.0f};
  light.Range = 100;
  light.Attenuation0 = 0.2f;
  light.Attenuation1 = 0.25f;
  // Uses light index 3, so indices other than 0 are exercised.
  device->SetLight(3, &light);
  device->LightEnable(3, TRUE);
  drawSphere();
  for (auto [px, py] : kProbes) {
    SpherePoint s = pointAt(px, py);
    float d[3] = {light.Position.x - s.x, light.Position.y - s.y, light.Position.z - s.z};
    float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    float nDotL = std::max(0.0f, (s.nx * d[0] + s.ny * d[1] + s.nz * d[2]) / dist);
    // With no quadratic term: at the centre pixel, d = (0.5, 0.5, -2), dist ≈ 2.121, atten ≈ 1 /
    // 0.730 ≈ 1.37, N·L ≈ 0.943, and the product clamps to 1, giving 255.
    float atten = 1.0f / (0.2f + 0.25f * dist);
    int v = int(std::min(1.0f, 32 / 255.0f + nDotL * atten) * 255 + 0.5f);
    EXPECT_TRUE(near(at(px, py), {v, v, v, 255}, 4)) << px << "," << py;
  }
}

TEST_F(GLLightingTest, LightOutOfRangeLeavesOnlyAmbient) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = {1, 1, 1, 1};
  light.Position = {0, 0, 0};
  light.Range = 3.5f;  // the sphere's front is 4 away
  light.Attenuation0 = 1;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  drawSphere();
  // The range excludes the sphere, so only the ambient 32 remains.
  EXPECT_TRUE(near(at(32, 32), {32, 32, 32, 255}, 1));
}

TEST_F(GLLightingTest, SpotLightLightsInsideItsConeOnly) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_SPOT;
  light.Diffuse = {1, 1, 1, 1};
  light.Position = {0, 0, 0};
  light.Direction = {0, 0, 1};
  light.Range = 100;
  light.Attenuation0 = 1;
  light.Falloff = 1;
  light.Theta = 0.10f;  // full light within 0.05 rad of the axis
  light.Phi = 0.30f;    // none beyond 0.15 rad
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  drawSphere();
  // The sphere point at the centre faces the light on its axis.
  EXPECT_TRUE(near(at(32, 32), {255, 255, 255, 255}, 1));
  // Pixel 52 sees x = 0.78: the angle from the axis is atan(0.78 / 4.4) = 0.18 rad, outside phi / 2.
  EXPECT_TRUE(near(at(52, 32), {32, 32, 32, 255}, 1));
  // Pixel 38 sees x = 0.23, angle 0.049 rad, inside theta / 2: lit by N.L only.
  SpherePoint s = pointAt(38, 32);
  // The light sits at the origin, so the vector toward it is the negated point; Attenuation0 = 1
  // makes attenuation 1, and the point lies inside theta / 2, so the spot factor is 1.
  float d[3] = {-s.x, -s.y, -s.z};
  float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float nDotL = (s.nx * d[0] + s.ny * d[1] + s.nz * d[2]) / dist;
  int v = int(std::min(1.0f, 32 / 255.0f + nDotL) * 255 + 0.5f);
  EXPECT_TRUE(near(at(38, 32), {v, v, v, 255}, 4));
}
