// Texture kinds and coordinate processing: cube faces, DXT1 blocks and
// texture-coordinate transforms.

#include <cmath>

#include "gl_fixture.h"

namespace {

struct CubeVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v, w;
};

struct ClipVertex {
  float x, y, z;
  float u, v;
};

D3DMATRIX identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

}  // namespace

TEST_F(GLDeviceTest, CubeMapSamplingPicksTheFaceOfTheDirection) {
  const D3DCOLOR faceColors[6] = {D3DCOLOR_XRGB(255, 0, 0),   D3DCOLOR_XRGB(0, 255, 0),
                                  D3DCOLOR_XRGB(0, 0, 255),   D3DCOLOR_XRGB(255, 255, 0),
                                  D3DCOLOR_XRGB(0, 255, 255), D3DCOLOR_XRGB(255, 0, 255)};
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device->CreateCubeTexture(2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  for (DWORD f = 0; f < 6; ++f) {
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(f), 0, &lr, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = faceColors[f];
    cube->UnlockRect(D3DCUBEMAP_FACES(f), 0);
  }
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetTexture(0, cube);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
  const float directions[6][3] = {{1, 0.2f, 0.1f}, {-1, 0.1f, -0.2f}, {0.2f, 1, 0.1f},
                                  {0.1f, -1, 0.2f}, {-0.1f, 0.2f, 1}, {0.2f, -0.1f, -1}};
  for (int f = 0; f < 6; ++f) {
    float x0 = float(f * 10), x1 = x0 + 8;
    const float* d = directions[f];
    CubeVertex v[4] = {{x0, 0, 0.5f, 1, 0, d[0], d[1], d[2]},
                       {x1, 0, 0.5f, 1, 0, d[0], d[1], d[2]},
                       {x0, 8, 0.5f, 1, 0, d[0], d[1], d[2]},
                       {x1, 8, 0.5f, 1, 0, d[0], d[1], d[2]}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(CubeVertex)), D3D_OK);
  }
  read();
  for (int f = 0; f < 6; ++f) {
    D3DCOLOR c = faceColors[f];
    EXPECT_TRUE(near(at(f * 10 + 4, 4), {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255), 255}, 0))
        << "face " << f;
  }
  device->SetTexture(0, nullptr);
  cube->Release();
}

TEST_F(GLDeviceTest, Dxt1BlocksDecodeToTheirFourColours) {
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
  // colour0 red (0xF800) > colour1 blue (0x001F): four-colour mode. Each
  // row uses one palette index: 0, 1, 2 (2/3 c0 + 1/3 c1), 3 (1/3 c0 + 2/3 c1).
  const BYTE block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
  std::memcpy(lr.pBits, block, sizeof block);
  t->UnlockRect(0);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  device->SetTexture(0, t);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  drawRect(0, 0, 64, 64, 0xffffffff);
  read();
  EXPECT_TRUE(near(at(30, 8), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(30, 24), {0, 0, 255, 255}, 0));
  EXPECT_TRUE(near(at(30, 40), {170, 0, 85, 255}, 3));
  EXPECT_TRUE(near(at(30, 56), {85, 0, 170, 255}, 3));
  device->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(GLDeviceTest, TextureTransformsMoveAndProjectCoordinates) {
  // Texture: left texel red, right texel green, point sampled and wrapped.
  IDirect3DTexture9* t =
      makeTexture(2, 1, [](UINT x, UINT) { return x == 0 ? D3DCOLOR_XRGB(255, 0, 0) : D3DCOLOR_XRGB(0, 255, 0); });
  D3DMATRIX id = identity();
  device->SetTransform(D3DTS_WORLD, &id);
  device->SetTransform(D3DTS_VIEW, &id);
  device->SetTransform(D3DTS_PROJECTION, &id);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTexture(0, t);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
  const ClipVertex quad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};

  struct Case {
    const char* name;
    DWORD flags;
    float m31, m33;
    Rgba left, right;
  } cases[] = {
      {"untransformed", D3DTTFF_DISABLE, 0, 1, {255, 0, 0, 255}, {0, 255, 0, 255}},
      // Two-component coordinates are extended to (u, v, 1, 0): row 3 translates.
      {"COUNT2 moved by half", D3DTTFF_COUNT2, 0.5f, 1, {0, 255, 0, 255}, {255, 0, 0, 255}},
      // COUNT3 | PROJECTED divides by the third component (here 2).
      {"COUNT3 projected", D3DTTFF_COUNT3 | D3DTTFF_PROJECTED, 0, 2, {255, 0, 0, 255}, {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    D3DMATRIX m = identity();
    m._31 = c.m31;
    m._33 = c.m33;
    device->SetTransform(D3DTS_TEXTURE0, &m);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, c.flags);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ClipVertex)), D3D_OK);
    read();
    EXPECT_TRUE(near(at(10, 30), c.left, 0)) << c.name;
    EXPECT_TRUE(near(at(54, 30), c.right, 0)) << c.name;
  }
  device->SetTexture(0, nullptr);
  t->Release();
}
