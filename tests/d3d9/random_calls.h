#pragma once
// Random argument values for the calls that take enumerations, indices,
// ranges and objects: each either succeeds or returns D3DERR_INVALIDCALL,
// and nothing crashes (run under the sanitizers to see memory faults).

#include <gtest/gtest.h>

#include <random>

#include "platform/d3d9/d3d9.h"

// Makes `count` calls with random arguments on the device; each must return
// D3D_OK or D3DERR_INVALIDCALL.
inline void makeRandomCalls(IDirect3DDevice9* device, int count) {
  std::mt19937 rng(1234);
  auto any = [&](DWORD limit) { return DWORD(rng() % limit); };
  auto wild = [&]() -> DWORD { return rng() % 4 == 0 ? DWORD(rng()) : DWORD(rng() % 300); };

  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(256, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateTexture(16, 16, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  float data[64] = {};
  WORD indices[32] = {};
  for (WORD& i : indices) i = WORD(rng() % 8);

  for (int i = 0; i < count; ++i) {
    HRESULT hr = D3D_OK;
    switch (any(12)) {
      case 0: hr = device->SetRenderState(D3DRENDERSTATETYPE(wild()), wild()); break;
      case 1: hr = device->SetTextureStageState(wild() % 12, D3DTEXTURESTAGESTATETYPE(wild() % 40), wild()); break;
      case 2: hr = device->SetSamplerState(wild(), D3DSAMPLERSTATETYPE(wild() % 16), wild()); break;
      case 3: hr = device->SetTexture(wild(), any(2) ? texture : nullptr); break;
      case 4: hr = device->SetFVF(wild() | (any(2) ? D3DFVF_XYZ : 0)); break;
      case 5: hr = device->SetStreamSource(wild() % 20, any(4) ? vb : nullptr, wild() % 300, wild() % 64); break;
      case 6: hr = device->SetIndices(any(4) ? ib : nullptr); break;
      case 7:
        hr = device->DrawPrimitive(D3DPRIMITIVETYPE(wild() % 8), wild() % 64, wild() % 64);
        break;
      case 8:
        hr = device->DrawIndexedPrimitive(D3DPRIMITIVETYPE(wild() % 8), INT(wild() % 16) - 8, wild() % 16,
                                          wild() % 32, wild() % 40, wild() % 16);
        break;
      case 9:
        hr = device->DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE(wild() % 8), 0, wild() % 16, wild() % 10, indices,
                                            any(2) ? D3DFMT_INDEX16 : D3DFMT_INDEX32, data, wild() % 32);
        break;
      case 10: {
        void* p = nullptr;
        hr = vb->Lock(wild(), wild(), &p, 0);
        if (SUCCEEDED(hr)) vb->Unlock();
        break;
      }
      default: {
        D3DLOCKED_RECT lr{};
        RECT r{LONG(wild() % 20), LONG(wild() % 20), LONG(wild() % 20), LONG(wild() % 20)};
        UINT level = wild() % 6;
        hr = texture->LockRect(level, &lr, any(2) ? &r : nullptr, 0);
        if (SUCCEEDED(hr)) texture->UnlockRect(level);
        break;
      }
    }
    ASSERT_TRUE(hr == D3D_OK || hr == D3DERR_INVALIDCALL) << "call " << i << " returned " << std::hex << hr;
  }
  vb->Release();
  ib->Release();
  texture->Release();
}
