// Render targets: rendering into a texture keeps its orientation when the
// texture is sampled, and StretchRect scales between surfaces.

#include "gl_fixture.h"

// Renders into a 16x16 texture, then draws it over the 64x64 back buffer so each texel covers 4x4
// pixels. The texture gets a blue background, a red band over rows 0-3 and a green block at
// columns 0-7 of rows 12-15. If the texture were flipped vertically, the red band would show at
// the bottom.
TEST_F(GLDeviceTest, RenderToTextureThenSampleKeepsTopAtTop) {
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                  nullptr),
            D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
  // GetSurfaceLevel and GetRenderTarget each add a reference, which is released at the end of the
  // test.
  target->GetSurfaceLevel(0, &surface);
  device->GetRenderTarget(0, &backBuffer);

  ASSERT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
  D3DVIEWPORT9 vp{};
  device->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 16u);  // SetRenderTarget resets the viewport to the target
  // Depth testing is off, so the draws into the 16x16 target do not depend on any depth buffer's
  // contents.
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // Stage 0 outputs only the diffuse colour, so each rectangle takes its vertex colour and no
  // texture is read.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // Any texel that no rectangle covers reads back blue.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0);
  drawRect(0, 0, 16, 4, D3DCOLOR_XRGB(255, 0, 0));    // top rows red
  drawRect(0, 12, 8, 16, D3DCOLOR_XRGB(0, 255, 0));   // bottom-left green

  ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  device->SetTexture(0, target);
  // Stage 0 now outputs only the texture colour, so the white diffuse of the full-screen rectangle
  // has no effect.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  drawRect(0, 0, 64, 64, D3DCOLOR_XRGB(255, 255, 255));  // texels 4x4 pixels each, point sampled
  read();
  // Pixel (10, 2) divided by 4 is texel (2, 0), in the red band. Pixel (60, 15) is texel (15, 3),
  // the band's last row and column.
  EXPECT_TRUE(near(at(10, 2), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(60, 15), {255, 0, 0, 255}, 0));
  // Texel (2, 7) lies between the band and the green block.
  EXPECT_TRUE(near(at(10, 30), {0, 0, 255, 255}, 0));
  // Texel (0, 15) is green. Pixel (40, 62) is texel (10, 15), right of the block's columns 0-7, so
  // it is blue.
  EXPECT_TRUE(near(at(2, 62), {0, 255, 0, 255}, 0));
  EXPECT_TRUE(near(at(40, 62), {0, 0, 255, 255}, 0));

  // The texture is unbound before the references are released.
  device->SetTexture(0, nullptr);
  surface->Release();
  backBuffer->Release();
  target->Release();
}

TEST_F(GLDeviceTest, StretchRectScalesWithPointAndLinearFilters) {
  IDirect3DSurface9* source = nullptr;
  ASSERT_EQ(device->CreateRenderTarget(4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &source, nullptr),
            D3D_OK);
  IDirect3DSurface9* backBuffer = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  // Source: left two columns black, right two white.
  RECT left{0, 0, 2, 4}, right{2, 0, 4, 4};
  ASSERT_EQ(device->ColorFill(source, &left, D3DCOLOR_XRGB(0, 0, 0)), D3D_OK);
  ASSERT_EQ(device->ColorFill(source, &right, D3DCOLOR_XRGB(255, 255, 255)), D3D_OK);
  // The red clear marks back-buffer pixels that neither StretchRect writes.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0);

  RECT point{0, 0, 32, 32}, linear{32, 32, 64, 64};
  // A null source rectangle takes the whole 4x4 surface. 4 to 32 is 8x, so source column 2 starts
  // at destination x = 2 * 8 = 16.
  ASSERT_EQ(device->StretchRect(source, nullptr, backBuffer, &point, D3DTEXF_POINT), D3D_OK);
  ASSERT_EQ(device->StretchRect(source, nullptr, backBuffer, &linear, D3DTEXF_LINEAR), D3D_OK);
  read();
  // Point: an 8x magnification with a hard edge at x = 16.
  EXPECT_TRUE(near(at(15, 10), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(16, 10), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(near(at(31, 31), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(near(at(32, 10), {255, 0, 0, 255}, 0));  // outside the destination rect
  // Linear: texel centres of columns 1 and 2 sit at x = 44 and 52 in the
  // destination; between them the ramp is linear, 50% at x = 48.
  EXPECT_TRUE(near(at(36, 40), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(60, 40), {255, 255, 255, 255}, 0));
  // The weight of white is 4.5 / 8 = 0.5625, and 0.5625 * 255 is about 143. The tolerance of 8
  // allows for rounding in the filter.
  Rgba mid = at(48, 40);
  EXPECT_TRUE(near(mid, {143, 143, 143, 255}, 8)) << mid;  // centre 48.5 -> (48.5 - 44) / 8
  source->Release();
  backBuffer->Release();
}

// The back buffer is cleared to (1, 2, 3) with only pixel (0, 0) set to (9, 8, 7). It is then
// copied into a 64x64 system-memory surface and read through a lock.
TEST_F(GLDeviceTest, GetRenderTargetDataCopiesTheTargetIntoSystemMemory) {
  IDirect3DSurface9* backBuffer = nullptr;
  IDirect3DSurface9* copy = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 64, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1.0f, 0);
  // A D3DRECT's right and bottom edges are exclusive, so this covers only pixel (0, 0).
  D3DRECT corner{0, 0, 1, 1};
  device->Clear(1, &corner, D3DCLEAR_TARGET, D3DCOLOR_XRGB(9, 8, 7), 1.0f, 0);
  ASSERT_EQ(device->GetRenderTargetData(backBuffer, copy), D3D_OK);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  const DWORD* row0 = static_cast<const DWORD*>(lr.pBits);
  // The mask drops the X byte of X8R8G8B8. Pixel 0 holds the corner colour and pixel 1 the clear
  // colour, which shows the copy's first row is the top row, in left-to-right order.
  EXPECT_EQ(row0[0] & 0xffffff, 0x090807u);
  EXPECT_EQ(row0[1] & 0xffffff, 0x010203u);
  copy->UnlockRect();
  copy->Release();
  backBuffer->Release();
}

TEST_F(GLDeviceTest, LockableRenderTargetLocksShowWhatWasDrawn) {
  IDirect3DSurface9* target = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
  // The TRUE argument makes the target lockable, which the LockRect below needs.
  ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &target, nullptr), D3D_OK);
  device->GetRenderTarget(0, &backBuffer);
  device->SetRenderTarget(0, target);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 1, 2, 3), 1.0f, 0);
  D3DRECT corner{7, 7, 8, 8};
  device->Clear(1, &corner, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 9, 8, 7), 1.0f, 0);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(target->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  // The first DWORD is the top-left pixel, compared with its alpha of 255 included.
  EXPECT_EQ(static_cast<const DWORD*>(lr.pBits)[0], 0xff010203u);
  // Row 7 is reached through Pitch bytes rather than 8 * 4, since rows may be padded. Its pixel 7
  // is the bottom-right corner that was cleared separately.
  EXPECT_EQ(reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + 7 * lr.Pitch)[7], 0xff090807u);
  target->UnlockRect();
  // The back buffer is restored as render target before the references are released.
  device->SetRenderTarget(0, backBuffer);
  backBuffer->Release();
  target->Release();
}
