#pragma once
// What every object a device creates shares: COM reference counting, the
// references the device itself holds while the object is bound, the link to
// the creating device, private data, and a slot for the device's GPU-side
// companion object.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace qxd3d9 {

class DeviceBase;

// GPU-side companion of an object (GL names and such); the recording device
// makes none.
struct GpuObject {
  virtual ~GpuObject() = default;
};

class DeviceObject {
 public:
  DeviceObject(DeviceBase* device, const char* kind);
  DeviceObject(const DeviceObject&) = delete;
  DeviceObject& operator=(const DeviceObject&) = delete;
  virtual ~DeviceObject();

  ULONG addRef() { return ++refs_; }
  ULONG release();
  // References held by the device while the object is bound; they keep the
  // object alive without counting as the application's.
  void bind() { ++bindRefs_; }
  void unbind();

  DeviceBase* device() const { return device_; }
  // Called when the device goes away before the object: drops the GPU part.
  void detachDevice();
  // "texture#3": the kind and a per-device serial number, for call logs.
  const std::string& label() const { return label_; }

  std::unique_ptr<GpuObject> gpu;

 protected:
  HRESULT getDevice(IDirect3DDevice9** device);

 private:
  DeviceBase* device_;
  ULONG refs_ = 1;
  ULONG bindRefs_ = 0;
  std::string label_;
};

// The label of any object of this layer (or "null"); used in call logs.
std::string objectLabel(IUnknown* object);
// The layer's own object behind an interface pointer, or null for foreign
// objects.
DeviceObject* deviceObjectOf(IUnknown* object);

// IUnknown and GetDevice for every interface of the layer.
template <class Interface>
class ObjectImpl : public Interface, public DeviceObject {
 public:
  ObjectImpl(DeviceBase* device, const char* kind) : DeviceObject(device, kind) {}
  HRESULT QueryInterface(REFIID, void** object) override {
    if (!object) return E_NOINTERFACE;
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return addRef(); }
  ULONG Release() override { return release(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return getDevice(device); }
};

// IDirect3DResource9 on top of that, for the resource interfaces.
template <class Interface>
class ResourceImpl : public ObjectImpl<Interface> {
 public:
  ResourceImpl(DeviceBase* device, const char* kind, D3DRESOURCETYPE type, D3DPOOL pool)
      : ObjectImpl<Interface>(device, kind), type_(type), pool_(pool) {}

  HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size, DWORD flags) override {
    if (!data && size) return D3DERR_INVALIDCALL;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    privateData_[key(guid)] = std::vector<BYTE>(bytes, bytes + size);
    return D3D_OK;
  }
  HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size) override {
    auto it = privateData_.find(key(guid));
    if (it == privateData_.end()) return D3DERR_NOTFOUND;
    if (!size) return D3DERR_INVALIDCALL;
    DWORD needed = static_cast<DWORD>(it->second.size());
    if (!data || *size < needed) {
      *size = needed;
      return data ? D3DERR_MOREDATA : D3D_OK;
    }
    std::copy(it->second.begin(), it->second.end(), static_cast<BYTE*>(data));
    *size = needed;
    return D3D_OK;
  }
  HRESULT FreePrivateData(REFGUID guid) override {
    return privateData_.erase(key(guid)) ? D3D_OK : D3DERR_NOTFOUND;
  }
  DWORD SetPriority(DWORD priority) override {
    DWORD old = priority_;
    if (pool_ == D3DPOOL_MANAGED) priority_ = priority;
    return old;
  }
  DWORD GetPriority() override { return priority_; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return type_; }

  D3DPOOL pool() const { return pool_; }

 private:
  static std::string key(REFGUID guid) { return std::string(reinterpret_cast<const char*>(&guid), sizeof(GUID)); }

  D3DRESOURCETYPE type_;
  D3DPOOL pool_;
  DWORD priority_ = 0;
  std::map<std::string, std::vector<BYTE>> privateData_;
};

}  // namespace qxd3d9
