/*
 * Provides a gtest fixture that creates a windowed HAL device with automatic depth-stencil, skips
 * the test when CreateDevice reports D3DERR_NOTAVAILABLE, and releases the device and interface in
 * TearDown. Tests draw with drawRect or through textures from makeTexture, call read() to copy the
 * back buffer into pixels, then probe it with at() and compare with near(). Because at() indexes
 * the buffer that read() fills, read() must come first.
 */
#pragma once
// A headless GL device (64x64 X8R8G8B8 back buffer, D24S8 depth) and pixel
// probes of its back buffer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9.h"

// Each channel is a 0..255 int, filled from the read-back bytes in the order they are stored.
struct Rgba {
  int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Colour channels within `tolerance` of the expected ones (alpha unchecked).
inline ::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance) {
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance)
    return ::testing::AssertionSuccess();
  // The failure message prints both colours through the operator<< above.
  return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

// The field order matches kRhwFvf: a transformed position with rhw, the diffuse colour, then one
// texture coordinate pair.
struct RhwVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
inline constexpr DWORD kRhwFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class GLDeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT kSize = 64;

  void SetUp() override {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kSize;
    pp.BackBufferHeight = kSize;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    HRESULT hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                   D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    // GTEST_SKIP here skips the test body but leaves device null, which is why TearDown and
    // derived fixtures check it.
    if (hr == D3DERR_NOTAVAILABLE) GTEST_SKIP() << "no OpenGL 3.3 context available";
    ASSERT_EQ(hr, D3D_OK);
  }

  void TearDown() override {
    if (device) device->Release();
    if (d3d) d3d->Release();
  }

  void read() {
    UINT w = 0, h = 0;
    // An ASSERT inside this void helper returns only from read(), not from the test.
    ASSERT_EQ(qxReadBackBuffer(device, &pixels, &w, &h), D3D_OK);
    ASSERT_EQ(w, kSize);
    ASSERT_EQ(h, kSize);
  }

  Rgba at(int x, int y) const {
    // Pixels are read as 4 bytes each, row-major, with no row padding; for example, (5, 5) starts
    // at byte (5 * 64 + 5) * 4 = 1300; there is no bounds check.
    const BYTE* p = &pixels[(size_t(y) * kSize + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  }

  // A screen-space rectangle as a triangle strip.
  void drawRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f) {
    // Strip order is top-left, top-right, bottom-left, bottom-right, with rhw 1 and texture
    // coordinates spanning 0..1.
    RhwVertex v[4] = {{x0, y0, z, 1, color, 0, 0},
                      {x1, y0, z, 1, color, 1, 0},
                      {x0, y1, z, 1, color, 0, 1},
                      {x1, y1, z, 1, color, 1, 1}};
    device->SetFVF(kRhwFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwVertex)), D3D_OK);
  }

  // Fills a managed A8R8G8B8 texture with f(x, y).
  template <class F>
  IDirect3DTexture9* makeTexture(UINT w, UINT h, F f) {
    IDirect3DTexture9* t = nullptr;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x)
        reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = f(x, y);
    t->UnlockRect(0);
    return t;
  }

  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  std::vector<BYTE> pixels;
};
