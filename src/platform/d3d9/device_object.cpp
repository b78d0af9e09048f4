#include "platform/d3d9/device_object.h"

#include "platform/d3d9/device_base.h"

namespace qxd3d9 {

DeviceObject::DeviceObject(DeviceBase* device, const char* kind) : device_(device) {
  label_ = std::string(kind) + "#" + std::to_string(device ? device->nextSerial() : 0);
  if (device_) device_->registerObject(this);
}

DeviceObject::~DeviceObject() {
  gpu.reset();
  if (device_) device_->unregisterObject(this);
}

ULONG DeviceObject::release() {
  if (refs_ == 0) return 0;
  ULONG left = --refs_;
  if (left == 0 && bindRefs_ == 0) delete this;
  return left;
}

void DeviceObject::unbind() {
  if (bindRefs_ > 0) --bindRefs_;
  if (refs_ == 0 && bindRefs_ == 0) delete this;
}

void DeviceObject::detachDevice() {
  gpu.reset();
  device_ = nullptr;
}

HRESULT DeviceObject::getDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = device_;
  if (!device_) return D3DERR_INVALIDCALL;
  device_->AddRef();
  return D3D_OK;
}

DeviceObject* deviceObjectOf(IUnknown* object) { return dynamic_cast<DeviceObject*>(object); }

std::string objectLabel(IUnknown* object) {
  if (!object) return "null";
  DeviceObject* o = deviceObjectOf(object);
  return o ? o->label() : "foreign";
}

}  // namespace qxd3d9
