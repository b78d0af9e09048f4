// Vertex processing: fog at two depths and vertex blending between world
// matrices.

#include <cmath>

#include "gl_fixture.h"

namespace {

struct ColorVertex {
  float x, y, z;
  D3DCOLOR color;
};

struct BlendVertex {
  float x, y, z, weight;
  D3DCOLOR color;
};

D3DMATRIX identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// Left-handed perspective, 90 degrees vertical field of view, square.
D3DMATRIX perspective(float zn, float zf) {
  D3DMATRIX m{};
  m._11 = 1;
  m._22 = 1;
  m._33 = zf / (zf - zn);
  m._34 = 1;
  m._43 = -zn * zf / (zf - zn);
  return m;
}

DWORD asDword(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

}  // namespace

TEST_F(GLDeviceTest, FogAtTwoDepthsFollowsTheFogFormulas) {
  D3DMATRIX id = identity(), proj = perspective(1, 100);
  device->SetTransform(D3DTS_WORLD, &id);
  device->SetTransform(D3DTS_VIEW, &id);
  device->SetTransform(D3DTS_PROJECTION, &proj);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(0, 0, 0));
  device->SetRenderState(D3DRS_FOGSTART, asDword(0));
  device->SetRenderState(D3DRS_FOGEND, asDword(40));
  device->SetRenderState(D3DRS_FOGDENSITY, asDword(0.05f));
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  auto quadAt = [&](float z, float x0, float x1) {
    // Covers the given x range (in units of the view at depth z) at full height.
    ColorVertex v[4] = {{x0 * z, z, z, 0xffffffff}, {x1 * z, z, z, 0xffffffff},
                        {x0 * z, -z, z, 0xffffffff}, {x1 * z, -z, z, 0xffffffff}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColorVertex)), D3D_OK);
  };
  struct Case {
    const char* name;
    D3DRENDERSTATETYPE modeState;
    DWORD mode;
    int near10, near30;
  } cases[] = {
      {"table linear", D3DRS_FOGTABLEMODE, D3DFOG_LINEAR, 191, 64},  // (40 - d) / 40
      {"vertex linear", D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR, 191, 64},
      {"table exp", D3DRS_FOGTABLEMODE, D3DFOG_EXP, int(255 * std::exp(-0.5) + 0.5), int(255 * std::exp(-1.5) + 0.5)},
      {"table exp2", D3DRS_FOGTABLEMODE, D3DFOG_EXP2, int(255 * std::exp(-0.25) + 0.5),
       int(255 * std::exp(-2.25) + 0.5)},
  };
  for (const Case& c : cases) {
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    device->SetRenderState(c.modeState, c.mode);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0);
    quadAt(10, -1, 0);
    quadAt(30, 0, 1);
    read();
    EXPECT_TRUE(near(at(16, 32), {c.near10, c.near10, c.near10, 255}, 2)) << c.name;
    EXPECT_TRUE(near(at(48, 32), {c.near30, c.near30, c.near30, 255}, 2)) << c.name;
  }
}

TEST_F(GLDeviceTest, VertexBlendingMixesTwoWorldMatrices) {
  D3DMATRIX id = identity(), moved = identity();
  moved._41 = 1.0f;  // WORLD1 moves right by half the screen
  device->SetTransform(D3DTS_WORLD, &id);
  device->SetTransform(D3DTS_WORLD1, &moved);
  device->SetTransform(D3DTS_VIEW, &id);
  device->SetTransform(D3DTS_PROJECTION, &id);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetFVF(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
  struct Case {
    float weight;  // of WORLD; WORLD1 gets 1 - weight
    int centreX;   // pixel column of the quad's centre
  } cases[] = {{1.0f, 16}, {0.5f, 32}, {0.0f, 48}};
  for (const Case& c : cases) {
    // A quad around x = -0.5 (pixel 16), 0.2 wide.
    BlendVertex v[4] = {{-0.6f, 0.1f, 0.5f, c.weight, 0xffffffff},
                        {-0.4f, 0.1f, 0.5f, c.weight, 0xffffffff},
                        {-0.6f, -0.1f, 0.5f, c.weight, 0xffffffff},
                        {-0.4f, -0.1f, 0.5f, c.weight, 0xffffffff}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(BlendVertex)), D3D_OK);
    read();
    EXPECT_TRUE(near(at(c.centreX, 32), {255, 255, 255, 255}, 0)) << c.weight;
    EXPECT_TRUE(near(at(c.centreX - 5, 32), {0, 0, 0, 255}, 0)) << c.weight;
    EXPECT_TRUE(near(at(c.centreX + 5, 32), {0, 0, 0, 255}, 0)) << c.weight;
  }
}
