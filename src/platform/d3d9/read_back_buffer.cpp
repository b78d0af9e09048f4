#include "platform/d3d9/device_base.h"

HRESULT qxReadBackBuffer(IDirect3DDevice9* device, std::vector<BYTE>* rgba, UINT* width, UINT* height) {
  qxd3d9::DeviceBase* d = qxd3d9::layerDevice(device);
  if (!d) return D3DERR_INVALIDCALL;
  return d->readBackBuffer(rgba, width, height);
}
