#pragma once
// State blocks of type D3DSBT_ALL: Capture copies every state of the device
// (holding references to the bound objects), Apply sends it all back
// through the device's setters.

#include <memory>

#include "platform/d3d9/device_object.h"
#include "platform/d3d9/device_state.h"

namespace qxd3d9 {

class StateBlock9 final : public ObjectImpl<IDirect3DStateBlock9> {
 public:
  explicit StateBlock9(DeviceBase* device);
  ~StateBlock9() override;
  HRESULT Capture() override;
  HRESULT Apply() override;

 private:
  void releaseBindings();
  std::unique_ptr<DeviceState> saved_;
};

}  // namespace qxd3d9
