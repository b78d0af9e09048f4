// Screen-space (XYZRHW) vertices, clears and viewports land on exactly the
// pixels Direct3D 9 gives them.

#include "gl_fixture.h"

// The rectangle spans x 8..23 and y 8..15, with the right and bottom edges excluded, so exactly 16
// * 8 = 128 pixels must be white and all others black.
TEST_F(GLDeviceTest, PretransformedQuadCoversExactlyItsPixels) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
  device->BeginScene();
  drawRect(8, 8, 24, 16, D3DCOLOR_XRGB(255, 255, 255));
  device->EndScene();
  read();
  int covered = 0;
  for (int y = 0; y < int(kSize); ++y)
    for (int x = 0; x < int(kSize); ++x) {
      bool inside = x >= 8 && x < 24 && y >= 8 && y < 16;
      Rgba c = at(x, y);
      EXPECT_EQ(c.r, inside ? 255 : 0) << x << "," << y;
      // Counting the pixels that are exactly 255 catches any extra pixel the per-pixel checks
      // might not single out.
      covered += c.r == 255;
    }
  EXPECT_EQ(covered, 16 * 8);
}

TEST_F(GLDeviceTest, FullScreenQuadCoversEveryPixelTopRowFirst) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
  // With depth testing off, the second rectangle at the same z draws whatever the depth buffer
  // holds; this Clear does not touch depth.
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  drawRect(0, 0, float(kSize), float(kSize), D3DCOLOR_XRGB(0, 255, 0));
  // A rectangle 1 high covers only row 0, so row 1 stays green.
  drawRect(0, 0, float(kSize), 1, D3DCOLOR_XRGB(255, 0, 0));  // the top row only
  read();
  for (int x = 0; x < int(kSize); ++x) {
    EXPECT_TRUE(near(at(x, 0), {255, 0, 0, 255}, 0)) << x;
    EXPECT_TRUE(near(at(x, 1), {0, 255, 0, 255}, 0)) << x;
    EXPECT_TRUE(near(at(x, kSize - 1), {0, 255, 0, 255}, 0)) << x;
  }
  // The X8R8G8B8 back buffer reads back with alpha 255.
  EXPECT_EQ(at(5, 5).a, 255);
}

TEST_F(GLDeviceTest, ClearRespectsRectsAndViewport) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(10, 10, 10), 1.0f, 0);
  // The rect {2, 3, 6, 9} clears x 2..5 and y 3..8, so (5, 8) is red and (6, 8) keeps the first
  // clear.
  D3DRECT rect{2, 3, 6, 9};
  device->Clear(1, &rect, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 0, 0), 1.0f, 0);
  // With a viewport of x 32, y 40, size 8 by 4, a Clear without rects affects only x 32..39 and y
  // 40..43.
  D3DVIEWPORT9 vp{32, 40, 8, 4, 0, 1};
  device->SetViewport(&vp);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 200), 1.0f, 0);
  read();
  EXPECT_TRUE(near(at(2, 3), {200, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(5, 8), {200, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(6, 8), {10, 10, 10, 255}, 0));
  EXPECT_TRUE(near(at(32, 40), {0, 0, 200, 255}, 0));
  EXPECT_TRUE(near(at(39, 43), {0, 0, 200, 255}, 0));
  EXPECT_TRUE(near(at(40, 43), {10, 10, 10, 255}, 0));
  EXPECT_TRUE(near(at(39, 44), {10, 10, 10, 255}, 0));
}
