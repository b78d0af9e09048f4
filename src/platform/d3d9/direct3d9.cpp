// The Direct3D object: one adapter (the GL implementation), its modes and
// format support, and device creation.

#include <cstdio>
#include <cstring>

#include <SDL2/SDL.h>

#include "platform/d3d9/device_base.h"
#include "platform/d3d9/format_info.h"
#include "platform/d3d9/gl_device.h"

namespace qxd3d9 {
namespace {

// Lists the modes of the first display. Video is initialised on demand; false is returned only if
// that fails. Modes SDL cannot read are skipped.
bool displayModes(std::vector<D3DDISPLAYMODE>* modes) {
  modes->clear();
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
    // Every mode gets the same format, so deduplication compares only size and refresh rate.
    D3DDISPLAYMODE d{UINT(m.w), UINT(m.h), UINT(m.refresh_rate), D3DFMT_X8R8G8B8};
    bool seen = false;
    // The pairwise scan is quadratic in the number of modes.
    for (const D3DDISPLAYMODE& e : *modes)
      seen |= e.Width == d.Width && e.Height == d.Height && e.RefreshRate == d.RefreshRate;
    if (!seen) modes->push_back(d);
  }
  return true;
}

// Formats accepted as display formats by the mode queries and CheckDeviceType.
bool isDisplayFormat(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_A8R8G8B8; }

class Direct3D9 final : public IDirect3D9 {
 public:
  // Any interface ID is answered with this object, and a reference is added for the caller.
  HRESULT QueryInterface(REFIID, void** object) override {
    if (!object) return E_NOINTERFACE;
    *object = static_cast<IDirect3D9*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  // left is copied before the delete, so no member is read after this object is freed.
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  UINT GetAdapterCount() override { return 1; }

  HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) override {
    if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
    // Zeroing first leaves every unset field, such as version and identifier, at zero.
    std::memset(id, 0, sizeof *id);
    std::snprintf(id->Driver, sizeof id->Driver, "qx-d3d9-gl");
    std::snprintf(id->Description, sizeof id->Description, "Direct3D 9 on OpenGL");
    std::snprintf(id->DeviceName, sizeof id->DeviceName, "\\\\.\\DISPLAY1");
    return D3D_OK;
  }

  // The list is queried from SDL on every call, so this count matches EnumAdapterModes only while
  // the display's modes stay the same.
  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
    std::vector<D3DDISPLAYMODE> modes;
    if (adapter != 0 || !isDisplayFormat(format) || !displayModes(&modes)) return 0;
    return UINT(modes.size());
  }

  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override {
    std::vector<D3DDISPLAYMODE> modes;
    if (adapter != 0 || !out || !isDisplayFormat(format) || !displayModes(&modes) || mode >= modes.size())
      return D3DERR_INVALIDCALL;
    *out = modes[mode];
    // The mode is reported in the requested format, not the X8R8G8B8 stored in the list.
    out->Format = format;
    return D3D_OK;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override {
    if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
    // An SDL failure yields D3DERR_NOTAVAILABLE, unlike an invalid argument.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return D3DERR_NOTAVAILABLE;
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return D3DERR_NOTAVAILABLE;
    *out = D3DDISPLAYMODE{UINT(m.w), UINT(m.h), UINT(m.refresh_rate), D3DFMT_X8R8G8B8};
    return D3D_OK;
  }

  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          BOOL) override {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!isDisplayFormat(displayFormat)) return D3DERR_NOTAVAILABLE;
    // D3DFMT_UNKNOWN for the back buffer is accepted.
    if (backBufferFormat != D3DFMT_UNKNOWN && !isRenderTargetFormat(backBufferFormat)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
  }

  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                            D3DFORMAT format) override {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    const FormatInfo* info = findFormat(format);
    if (!info) return D3DERR_NOTAVAILABLE;
    // Only render-target and depth-stencil usage are checked; the resource type and adapter format
    // are ignored.
    if ((usage & D3DUSAGE_RENDERTARGET) && !isRenderTargetFormat(format)) return D3DERR_NOTAVAILABLE;
    // Depth usage must match the format exactly: a depth format without D3DUSAGE_DEPTHSTENCIL
    // fails, and so does that usage with a colour format.
    if (((usage & D3DUSAGE_DEPTHSTENCIL) != 0) != info->depth) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
  }

  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE type,
                                     DWORD* quality) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // Without multisampling one quality level is reported; every other type reports zero levels.
    if (quality) *quality = type == D3DMULTISAMPLE_NONE ? 1 : 0;
    return type == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT renderTarget,
                                 D3DFORMAT depthStencil) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    const FormatInfo* depth = findFormat(depthStencil);
    // Any render-target format pairs with any depth format.
    return isRenderTargetFormat(renderTarget) && depth && depth->depth ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    // Only the HAL type returns caps, though CreateDevice also accepts REF.
    if (adapter != 0 || !caps || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    fillDeviceCaps(caps);
    return D3D_OK;
  }

  HMONITOR GetAdapterMonitor(UINT) override { return nullptr; }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behavior,
                       D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // Exactly one processing flag must be set. SOFTWARE together with HARDWARE gives a value equal
    // to neither flag alone, so it is refused, and so is none.
    DWORD processing = behavior & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                   D3DCREATE_MIXED_VERTEXPROCESSING);
    bool oneProcessingMode = processing == D3DCREATE_SOFTWARE_VERTEXPROCESSING ||
                             processing == D3DCREATE_HARDWARE_VERTEXPROCESSING ||
                             processing == D3DCREATE_MIXED_VERTEXPROCESSING;
    // More than three back buffers, or a swap effect past D3DSWAPEFFECT_COPY, is refused.
    if (adapter != 0 || !pp || !oneProcessingMode || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) ||
        pp->BackBufferCount > 3 || pp->SwapEffect > D3DSWAPEFFECT_COPY)
      return D3DERR_INVALIDCALL;
    D3DDEVICE_CREATION_PARAMETERS creation{adapter, type, focusWindow, behavior};
    return createGLDevice(this, creation, pp, device);
  }

 private:
  // Starts at 1, so the caller of Direct3DCreate9 owns the first reference.
  ULONG refs_ = 1;
};

}  // namespace
}  // namespace qxd3d9

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  // Only the exact SDK version is accepted; anything else returns null.
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  return new qxd3d9::Direct3D9();
}
