// Resource creation and locking: pitches, mip chains, lock rules and ranges.

#include <cstring>

#include "recording_fixture.h"

TEST_F(RecordingDeviceTest, LockRectHandsOutTheFormatsPitch) {
  struct Case {
    D3DFORMAT format;
    UINT width;
    INT pitch;
  } cases[] = {
      {D3DFMT_A8R8G8B8, 5, 20}, {D3DFMT_UNKNOWN, 5, 20},  {D3DFMT_R5G6B5, 3, 8},   {D3DFMT_L8, 3, 4},
      {D3DFMT_A8L8, 5, 12},     {D3DFMT_DXT1, 12, 24},    {D3DFMT_DXT5, 8, 32},    {D3DFMT_R16F, 2, 4},
      {D3DFMT_R32F, 3, 12},     {D3DFMT_A16B16G16R16F, 3, 24}, {D3DFMT_A32B32G32R32F, 1, 16},
  };
  for (const Case& c : cases) {
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(device->CreateTexture(c.width, 4, 1, 0, c.format, D3DPOOL_MANAGED, &t, nullptr), D3D_OK) << c.format;
    D3DSURFACE_DESC desc{};
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, c.format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : c.format);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(lr.Pitch, c.pitch) << c.format;
    t->UnlockRect(0);
    t->Release();
  }
}

TEST_F(RecordingDeviceTest, LockRectFollowsDirect3DRules) {
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(device->CreateTexture(16, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
  EXPECT_EQ(t->GetLevelCount(), 5u);
  D3DSURFACE_DESC desc{};
  ASSERT_EQ(t->GetLevelDesc(4, &desc), D3D_OK);
  EXPECT_EQ(desc.Width, 1u);
  EXPECT_EQ(desc.Height, 1u);

  D3DLOCKED_RECT whole{}, part{};
  ASSERT_EQ(t->LockRect(0, &whole, nullptr, 0), D3D_OK);
  EXPECT_EQ(t->LockRect(0, &part, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  t->UnlockRect(0);
  EXPECT_EQ(t->UnlockRect(0), D3DERR_INVALIDCALL);  // not locked
  RECT block{4, 4, 8, 8};
  ASSERT_EQ(t->LockRect(0, &part, &block, 0), D3D_OK);
  // Second block row, second block: one row of blocks is 4 blocks of 8 bytes.
  EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), 32 + 8);
  t->UnlockRect(0);
  RECT unaligned{2, 0, 6, 4}, outside{0, 0, 20, 4};
  EXPECT_EQ(t->LockRect(0, &part, &unaligned, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(t->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(t->LockRect(5, &part, nullptr, 0), D3DERR_INVALIDCALL);
  t->Release();

  // Render targets and static default-pool textures belong to the GPU.
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
            D3D_OK);
  EXPECT_EQ(rt->LockRect(0, &part, nullptr, 0), D3DERR_INVALIDCALL);
  rt->Release();
  IDirect3DTexture9* dynamic = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
            D3D_OK);
  EXPECT_EQ(dynamic->LockRect(0, &part, nullptr, 0), D3D_OK);
  dynamic->UnlockRect(0);
  dynamic->Release();
}

TEST_F(RecordingDeviceTest, AutoGenMipTexturesShowOneLevel) {
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(device->CreateTexture(64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr),
            D3D_OK);
  EXPECT_EQ(t->GetLevelCount(), 1u);
  IDirect3DSurface9* s = nullptr;
  EXPECT_EQ(t->GetSurfaceLevel(1, &s), D3DERR_INVALIDCALL);
  t->Release();
}

TEST_F(RecordingDeviceTest, BufferLocksStayInsideTheBuffer) {
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(100, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
  void* whole = nullptr;
  void* tail = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &whole, 0), D3D_OK);
  ASSERT_EQ(vb->Lock(60, 0, &tail, 0), D3D_OK);  // size 0: to the end
  EXPECT_EQ(static_cast<BYTE*>(tail) - static_cast<BYTE*>(whole), 60);
  vb->Unlock();
  vb->Unlock();
  EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(vb->Lock(90, 20, &p, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(vb->Lock(101, 0, &p, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(vb->Lock(0, 100, &p, 0), D3D_OK);
  vb->Unlock();
  D3DVERTEXBUFFER_DESC desc{};
  vb->GetDesc(&desc);
  EXPECT_EQ(desc.Size, 100u);
  EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_WRITEONLY));
  vb->Release();
}

TEST_F(RecordingDeviceTest, CubeAndVolumeTexturesExposeTheirParts) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device->CreateCubeTexture(8, 2, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  IDirect3DSurface9* face = nullptr;
  ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 1, &face), D3D_OK);
  D3DSURFACE_DESC desc{};
  face->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 4u);
  IDirect3DCubeTexture9* container = nullptr;
  GUID any{};
  ASSERT_EQ(face->GetContainer(any, reinterpret_cast<void**>(&container)), D3D_OK);
  EXPECT_EQ(container, cube);
  container->Release();
  face->Release();
  EXPECT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(6), 0, &face), D3DERR_INVALIDCALL);
  cube->Release();

  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(device->CreateVolumeTexture(4, 4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
  EXPECT_EQ(volume->GetLevelCount(), 3u);
  D3DLOCKED_BOX box{};
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), D3D_OK);
  EXPECT_EQ(box.RowPitch, 16);
  EXPECT_EQ(box.SlicePitch, 64);
  volume->UnlockBox(0);
  D3DBOX pastEnd{0, 0, 4, 4, 0, 5};
  EXPECT_EQ(volume->LockBox(0, &box, &pastEnd, 0), D3DERR_INVALIDCALL);
  volume->Release();
}

TEST_F(RecordingDeviceTest, ObjectsSurviveTheirDevice) {
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
  device->Release();
  device = nullptr;
  IDirect3DDevice9* owner = reinterpret_cast<IDirect3DDevice9*>(1);
  EXPECT_EQ(t->GetDevice(&owner), D3DERR_INVALIDCALL);
  EXPECT_EQ(owner, nullptr);
  D3DLOCKED_RECT lr{};
  EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
  EXPECT_EQ(t->UnlockRect(0), D3D_OK);
  EXPECT_EQ(t->Release(), 0u);
}

TEST_F(RecordingDeviceTest, UpdateTextureCopiesLevelsIntoDefaultPoolTextures) {
  auto make = [&](UINT levels, DWORD usage, D3DPOOL pool) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(device->CreateTexture(8, 8, levels, usage, D3DFMT_A8R8G8B8, pool, &t, nullptr), D3D_OK);
    return t;
  };
  IDirect3DTexture9* staging = make(1, 0, D3DPOOL_SYSTEMMEM);
  D3DLOCKED_RECT lr{};
  staging->LockRect(0, &lr, nullptr, 0);
  static_cast<DWORD*>(lr.pBits)[0] = 0x11223344;
  staging->UnlockRect(0);
  // A mip-generating texture shows one level and takes a one-level source.
  IDirect3DTexture9* autoGen = make(0, D3DUSAGE_AUTOGENMIPMAP, D3DPOOL_DEFAULT);
  EXPECT_EQ(device->UpdateTexture(staging, autoGen), D3D_OK);
  // A full chain needs a source with all its levels.
  IDirect3DTexture9* chain = make(0, 0, D3DPOOL_DEFAULT);
  EXPECT_EQ(device->UpdateTexture(staging, chain), D3DERR_INVALIDCALL);
  IDirect3DTexture9* managed = make(1, 0, D3DPOOL_MANAGED);
  EXPECT_EQ(device->UpdateTexture(staging, managed), D3DERR_INVALIDCALL);  // destination must be default pool
  for (IDirect3DTexture9* t : {staging, autoGen, chain, managed}) t->Release();
}
