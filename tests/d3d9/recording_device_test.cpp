// The recording device: defaults, state read-back, the call log, reference
// counting and the few pixels it keeps.

#include <cstring>

#include "recording_fixture.h"
#include "platform/d3d9/vertex_format.h"

using qxd3d9::RecordingDevice;

TEST_F(RecordingDeviceTest, StartsWithDirect3DDefaults) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } cases[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE},         {D3DRS_CULLMODE, D3DCULL_CCW},       {D3DRS_LIGHTING, TRUE},
      {D3DRS_SRCBLEND, D3DBLEND_ONE},      {D3DRS_DESTBLEND, D3DBLEND_ZERO},    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_FOGEND, 0x3f800000},          {D3DRS_TEXTUREFACTOR, 0xffffffff},   {D3DRS_COLORWRITEENABLE, 0xf},
      {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}, {D3DRS_POINTSIZE_MAX, 0x42800000},
  };
  for (const Case& c : cases) {
    DWORD value = 0xdeadbeef;
    ASSERT_EQ(device->GetRenderState(c.state, &value), D3D_OK) << c.state;
    EXPECT_EQ(value, c.value) << c.state;
  }
  DWORD op = 0;
  device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
  EXPECT_EQ(op, DWORD(D3DTOP_MODULATE));
  device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
  EXPECT_EQ(op, DWORD(D3DTOP_DISABLE));
  device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &op);
  EXPECT_EQ(op, 3u);
  D3DVIEWPORT9 vp{};
  device->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 64u);
  EXPECT_EQ(vp.Height, 32u);
  D3DMATRIX world{};
  device->GetTransform(D3DTS_WORLDMATRIX(200), &world);
  EXPECT_EQ(world._11, 1.0f);
  EXPECT_EQ(world._44, 1.0f);
  EXPECT_EQ(world._12, 0.0f);
}

TEST_F(RecordingDeviceTest, LogsEveryCallInOrderIncludingRepeatsAndFailures) {
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(3), 1);
  device->LightEnable(2, TRUE);
  EXPECT_EQ(device->log().lines(), (std::vector<std::string>{
                                       "SetRenderState(D3DRS_CULLMODE, 1)",
                                       "SetRenderState(D3DRS_CULLMODE, 1)",
                                       "SetTextureStageState(1, D3DTSS_COLOROP, 7)",
                                       "SetSamplerState(0, D3DSAMP_MINFILTER, 2)",
                                       "SetRenderState(3, 1)",
                                       "LightEnable(2, 1)",
                                   }));
  EXPECT_EQ(device->log().linesOf("SetRenderState").size(), 3u);
}

TEST_F(RecordingDeviceTest, KeepsTransformsLightsAndMaterialReadable) {
  D3DMATRIX m{};
  for (int i = 0; i < 16; ++i) (&m._11)[i] = float(i + 1);
  ASSERT_EQ(device->SetTransform(D3DTS_WORLDMATRIX(3), &m), D3D_OK);
  D3DMATRIX back{};
  device->GetTransform(D3DTS_WORLDMATRIX(3), &back);
  EXPECT_EQ(std::memcmp(&m, &back, sizeof m), 0);

  // MultiplyTransform puts the given matrix first: M * current.
  D3DMATRIX scale{};
  scale._11 = 2;
  scale._22 = 2;
  scale._33 = 2;
  scale._44 = 1;
  device->SetTransform(D3DTS_VIEW, &m);
  device->MultiplyTransform(D3DTS_VIEW, &scale);
  device->GetTransform(D3DTS_VIEW, &back);
  EXPECT_EQ(back._11, 2.0f);
  EXPECT_EQ(back._41, 13.0f);  // the fourth row is not scaled

  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  light.Range = 10;
  light.Attenuation0 = 1;
  ASSERT_EQ(device->SetLight(5, &light), D3D_OK);
  ASSERT_EQ(device->LightEnable(5, TRUE), D3D_OK);
  BOOL enabled = FALSE;
  device->GetLightEnable(5, &enabled);
  EXPECT_TRUE(enabled);
  // A light enabled without SetLight becomes the default white directional light.
  ASSERT_EQ(device->LightEnable(7, TRUE), D3D_OK);
  D3DLIGHT9 fallback{};
  ASSERT_EQ(device->GetLight(7, &fallback), D3D_OK);
  EXPECT_EQ(fallback.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(fallback.Diffuse.r, 1.0f);
  EXPECT_EQ(fallback.Direction.z, 1.0f);
}

TEST_F(RecordingDeviceTest, ClearFillsTheViewportOfTheBackBuffer) {
  D3DVIEWPORT9 vp{8, 4, 16, 8, 0, 1};
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 10, 20, 30), 1.0f, 0);
  device->SetViewport(&vp);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 200, 100, 50), 1.0f, 0);
  std::vector<BYTE> rgba;
  UINT w = 0, h = 0;
  ASSERT_EQ(qxReadBackBuffer(device, &rgba, &w, &h), D3D_OK);
  ASSERT_EQ(w, 64u);
  ASSERT_EQ(h, 32u);
  auto pixel = [&](UINT x, UINT y) { return std::vector<BYTE>(&rgba[(y * w + x) * 4], &rgba[(y * w + x) * 4 + 4]); };
  EXPECT_EQ(pixel(0, 0), (std::vector<BYTE>{10, 20, 30, 255}));
  EXPECT_EQ(pixel(8, 4), (std::vector<BYTE>{200, 100, 50, 255}));
  EXPECT_EQ(pixel(23, 11), (std::vector<BYTE>{200, 100, 50, 255}));
  EXPECT_EQ(pixel(24, 11), (std::vector<BYTE>{10, 20, 30, 255}));
  EXPECT_EQ(pixel(23, 12), (std::vector<BYTE>{10, 20, 30, 255}));
}

TEST_F(RecordingDeviceTest, BoundObjectsOutliveTheApplicationsLastRelease) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  IDirect3DSurface9* level1 = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(1, &level1), D3D_OK);
  EXPECT_EQ(texture->AddRef(), 3u);  // the surface shares the texture's count
  texture->Release();
  level1->Release();
  ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
  EXPECT_EQ(texture->Release(), 0u);
  IDirect3DBaseTexture9* bound = nullptr;
  ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
  EXPECT_EQ(bound, texture);
  EXPECT_EQ(bound->GetLevelCount(), 4u);
  bound->Release();
  EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);  // destroys it
}

TEST_F(RecordingDeviceTest, UserPointerDrawsLeaveStreamZeroAndIndicesUnset) {
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(3 * 16, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
  device->SetStreamSource(0, vb, 0, 16);
  device->SetIndices(ib);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  float vertices[3][4] = {};
  WORD indices[3] = {0, 1, 2};
  ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16, vertices, 16),
            D3D_OK);
  EXPECT_EQ(device->drawCount(), 1u);
  EXPECT_EQ(device->state().streams[0].buffer, nullptr);
  EXPECT_EQ(device->state().indices, nullptr);
  vb->Release();
  ib->Release();
}

TEST_F(RecordingDeviceTest, FvfAndTangentDeclarationsDescribeTheirLayouts) {
  // position, normal, texcoord, tangent: the 44-byte tangent-space layout.
  D3DVERTEXELEMENT9 tangentLayout[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
      {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
      D3DDECL_END(),
  };
  IDirect3DVertexDeclaration9* decl = nullptr;
  ASSERT_EQ(device->CreateVertexDeclaration(tangentLayout, &decl), D3D_OK);
  D3DVERTEXELEMENT9 back[8];
  UINT count = 8;
  ASSERT_EQ(decl->GetDeclaration(back, &count), D3D_OK);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(std::memcmp(back, tangentLayout, sizeof tangentLayout), 0);
  decl->Release();

  struct Case {
    DWORD fvf;
    UINT stride;
  } cases[] = {
      {D3DFVF_XYZ, 12},
      {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28},
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32},
      {D3DFVF_XYZB2 | D3DFVF_NORMAL, 32},
      {D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL, 36},
      {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1), 40},
      {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0), 16},
  };
  for (const Case& c : cases) EXPECT_EQ(qxd3d9::fvfStride(c.fvf), c.stride) << std::hex << c.fvf;
}

TEST_F(RecordingDeviceTest, StateBlockRestoresWhatItCaptured) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device->SetTexture(2, texture);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Direction = {0, 1, 0};
  device->SetLight(1, &light);
  device->LightEnable(1, TRUE);
  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
  IDirect3DStateBlock9* invalid = nullptr;
  EXPECT_EQ(device->CreateStateBlock(D3DSTATEBLOCKTYPE(9), &invalid), D3DERR_INVALIDCALL);

  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTexture(2, nullptr);
  EXPECT_EQ(texture->Release(), 1u);  // the block still holds it
  device->SetFVF(D3DFVF_XYZRHW);
  device->LightEnable(1, FALSE);
  device->LightEnable(4, TRUE);
  ASSERT_EQ(block->Apply(), D3D_OK);

  DWORD cull = 0, fvf = 0;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  device->GetFVF(&fvf);
  EXPECT_EQ(cull, DWORD(D3DCULL_CW));
  EXPECT_EQ(fvf, DWORD(D3DFVF_XYZ | D3DFVF_TEX1));
  IDirect3DBaseTexture9* bound = nullptr;
  device->GetTexture(2, &bound);
  EXPECT_EQ(bound, texture);
  if (bound) bound->Release();
  BOOL on = FALSE;
  device->GetLightEnable(1, &on);
  EXPECT_TRUE(on);
  device->GetLightEnable(4, &on);
  EXPECT_FALSE(on);
  block->Release();
  device->SetTexture(2, nullptr);
}
