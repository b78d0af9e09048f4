#include "platform/d3d9/device_base.h"

#include "platform/d3d9/buffers.h"
#include "platform/d3d9/shader_blob.h"
#include "platform/d3d9/shaders.h"
#include "platform/d3d9/state_block.h"
#include "platform/d3d9/textures.h"
#include "platform/d3d9/vertex_format.h"

namespace qxd3d9 {

#define LOG_CALL(name, ...) \
  if (log_) log_->add(name, {__VA_ARGS__})

namespace {

constexpr UINT kMaxTextureSize = 8192;
constexpr DWORD kKnownUsage = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC |
                              D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING |
                              D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES |
                              D3DUSAGE_DMAP;

bool validPool(D3DPOOL pool) { return pool <= D3DPOOL_SCRATCH; }

// Checks what every texture kind shares and resolves D3DFMT_UNKNOWN.
const FormatInfo* checkTextureArgs(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                   D3DFORMAT format, D3DPOOL pool) {
  if (width == 0 || height == 0 || depth == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
      depth > kMaxTextureSize || !validPool(pool) || (usage & ~kKnownUsage))
    return nullptr;
  const FormatInfo* info = findFormat(format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : format);
  if (!info) return nullptr;
  if (levels > fullMipCount(width, height, depth)) return nullptr;
  if ((usage & D3DUSAGE_AUTOGENMIPMAP) && levels > 1) return nullptr;
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) return nullptr;
  if ((usage & D3DUSAGE_RENDERTARGET) && !isRenderTargetFormat(info->format)) return nullptr;
  if (info->depth != ((usage & D3DUSAGE_DEPTHSTENCIL) != 0)) return nullptr;
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return nullptr;
  if (info->blockSize > 1 && ((width % 4) || (height % 4))) return nullptr;
  return info;
}

}  // namespace

UINT verticesForPrimitives(D3DPRIMITIVETYPE type, UINT count) {
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
  }
}

void holdObject(DeviceObject* object) { object->bind(); }
void holdObject(Surface9* surface) { surface->keeper().bind(); }
void dropObject(DeviceObject* object) { object->unbind(); }
void dropObject(Surface9* surface) { surface->keeper().unbind(); }

DeviceBase* layerDevice(IDirect3DDevice9* device) { return dynamic_cast<DeviceBase*>(device); }

DeviceBase::DeviceBase(IDirect3D9* parent, const D3DDEVICE_CREATION_PARAMETERS& creation,
                       const D3DPRESENT_PARAMETERS& presentation)
    : parent_(parent), creation_(creation), presentation_(presentation) {
  if (parent_) parent_->AddRef();
}

DeviceBase::~DeviceBase() {
  releaseBindings();
  if (backBuffer_) backBuffer_->Release();
  if (autoDepthStencil_) autoDepthStencil_->Release();
  for (auto& [fvf, declaration] : fvfDeclarations_) declaration->Release();
  for (DeviceObject* object : std::unordered_set<DeviceObject*>(objects_)) object->detachDevice();
  objects_.clear();
  if (parent_) parent_->Release();
}

HRESULT DeviceBase::initialize() {
  HRESULT hr = createBackBuffers();
  if (FAILED(hr)) return hr;
  state_.resetValues(presentation_.EnableAutoDepthStencil);
  rebind(state_.renderTargets[0], backBuffer_);
  rebind(state_.depthStencil, autoDepthStencil_);
  state_.viewport = D3DVIEWPORT9{0, 0, backBuffer_->width(), backBuffer_->height(), 0.0f, 1.0f};
  state_.scissor = RECT{0, 0, LONG(backBuffer_->width()), LONG(backBuffer_->height())};
  return D3D_OK;
}

HRESULT DeviceBase::createBackBuffers() {
  if (presentation_.BackBufferWidth == 0) presentation_.BackBufferWidth = 640;
  if (presentation_.BackBufferHeight == 0) presentation_.BackBufferHeight = 480;
  if (presentation_.BackBufferCount == 0) presentation_.BackBufferCount = 1;
  D3DFORMAT format = presentation_.BackBufferFormat;
  if (format == D3DFMT_UNKNOWN) format = presentation_.BackBufferFormat = D3DFMT_X8R8G8B8;
  const FormatInfo* info = findFormat(format);
  if (!info || !isRenderTargetFormat(format)) return D3DERR_INVALIDCALL;
  if (presentation_.BackBufferWidth > kMaxTextureSize || presentation_.BackBufferHeight > kMaxTextureSize)
    return D3DERR_INVALIDCALL;
  backBuffer_ = new Surface9(this, *info, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, presentation_.BackBufferWidth,
                             presentation_.BackBufferHeight,
                             (presentation_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
  if (presentation_.EnableAutoDepthStencil) {
    const FormatInfo* depth = findFormat(presentation_.AutoDepthStencilFormat);
    if (!depth || !depth->depth) return D3DERR_INVALIDCALL;
    autoDepthStencil_ = new Surface9(this, *depth, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                     presentation_.BackBufferWidth, presentation_.BackBufferHeight, false);
  }
  return D3D_OK;
}

void DeviceBase::releaseBindings() {
  for (BoundTexture& t : state_.textures) {
    if (t.object) t.object->unbind();
    t = BoundTexture{};
  }
  for (StreamBinding& s : state_.streams) rebind(s.buffer, static_cast<VertexBuffer9*>(nullptr));
  rebind(state_.indices, static_cast<IndexBuffer9*>(nullptr));
  rebind(state_.declaration, static_cast<VertexDeclaration9*>(nullptr));
  rebind(state_.vertexShader, static_cast<VertexShader9*>(nullptr));
  rebind(state_.pixelShader, static_cast<PixelShader9*>(nullptr));
  for (Surface9*& rt : state_.renderTargets) rebind(rt, static_cast<Surface9*>(nullptr));
  rebind(state_.depthStencil, static_cast<Surface9*>(nullptr));
}

Surface9* DeviceBase::ownSurface(IDirect3DSurface9* surface) const {
  Surface9* s = dynamic_cast<Surface9*>(surface);
  return (s && s->device() == this) ? s : nullptr;
}

bool DeviceBase::clampRect(const RECT* rect, UINT width, UINT height, RECT* out) const {
  if (!rect) {
    *out = RECT{0, 0, LONG(width), LONG(height)};
    return true;
  }
  if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
      rect->right > LONG(width) || rect->bottom > LONG(height))
    return false;
  *out = *rect;
  return true;
}

// ---- IUnknown ------------------------------------------------------------------

HRESULT DeviceBase::QueryInterface(REFIID, void** object) {
  if (!object) return E_NOINTERFACE;
  *object = static_cast<IDirect3DDevice9*>(this);
  AddRef();
  return S_OK;
}

ULONG DeviceBase::AddRef() { return ++refs_; }

ULONG DeviceBase::Release() {
  if (refs_ == 0) return 0;
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// ---- device-wide queries ---------------------------------------------------------

HRESULT DeviceBase::TestCooperativeLevel() { return D3D_OK; }

UINT DeviceBase::GetAvailableTextureMem() { return 512u << 20; }

HRESULT DeviceBase::EvictManagedResources() {
  LOG_CALL("EvictManagedResources");
  return D3D_OK;
}

HRESULT DeviceBase::GetDirect3D(IDirect3D9** d3d9) {
  if (!d3d9 || !parent_) return D3DERR_INVALIDCALL;
  *d3d9 = parent_;
  parent_->AddRef();
  return D3D_OK;
}

HRESULT DeviceBase::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  fillDeviceCaps(caps);
  return D3D_OK;
}

HRESULT DeviceBase::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  if (swapChain != 0 || !mode) return D3DERR_INVALIDCALL;
  *mode = D3DDISPLAYMODE{presentation_.BackBufferWidth, presentation_.BackBufferHeight,
                         presentation_.FullScreen_RefreshRateInHz, D3DFMT_X8R8G8B8};
  return D3D_OK;
}

HRESULT DeviceBase::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
  if (!parameters) return D3DERR_INVALIDCALL;
  *parameters = creation_;
  return D3D_OK;
}

HRESULT DeviceBase::GetRasterStatus(UINT swapChain, D3DRASTER_STATUS* rasterStatus) {
  if (swapChain != 0 || !rasterStatus) return D3DERR_INVALIDCALL;
  *rasterStatus = D3DRASTER_STATUS{TRUE, 0};
  return D3D_OK;
}

HRESULT DeviceBase::Reset(D3DPRESENT_PARAMETERS* presentationParameters) {
  LOG_CALL("Reset", presentationParameters
                        ? argUnsigned(presentationParameters->BackBufferWidth) + "x" +
                              argUnsigned(presentationParameters->BackBufferHeight)
                        : "null");
  if (!presentationParameters) return D3DERR_INVALIDCALL;
  releaseBindings();
  if (backBuffer_) backBuffer_->Release();
  if (autoDepthStencil_) autoDepthStencil_->Release();
  backBuffer_ = autoDepthStencil_ = nullptr;
  presentation_ = *presentationParameters;
  HRESULT hr = initialize();
  if (FAILED(hr)) return hr;
  *presentationParameters = presentation_;
  onReset();
  return D3D_OK;
}

HRESULT DeviceBase::Present(const RECT* sourceRect, const RECT* destRect, HWND, const RGNDATA*) {
  LOG_CALL("Present", argRect(sourceRect), argRect(destRect));
  if (state_.inScene) return D3DERR_INVALIDCALL;
  return doPresent();
}

HRESULT DeviceBase::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** backBufferSurface) {
  if (!backBufferSurface || swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO)
    return D3DERR_INVALIDCALL;
  *backBufferSurface = backBuffer_;
  backBuffer_->AddRef();
  return D3D_OK;
}

// ---- object creation --------------------------------------------------------------

HRESULT DeviceBase::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, HANDLE* sharedHandle) {
  LOG_CALL("CreateTexture", argUnsigned(width), argUnsigned(height), argUnsigned(levels), argHex(usage),
           argUnsigned(format), argUnsigned(pool));
  if (!texture || sharedHandle) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const FormatInfo* info = checkTextureArgs(width, height, 1, levels, usage, format, pool);
  if (!info) return D3DERR_INVALIDCALL;
  *texture = new Texture9(this, std::make_unique<ImageSet>(*info, usage, pool, width, height, 1, levels, 1));
  return D3D_OK;
}

HRESULT DeviceBase::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                        D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** volumeTexture,
                                        HANDLE* sharedHandle) {
  LOG_CALL("CreateVolumeTexture", argUnsigned(width), argUnsigned(height), argUnsigned(depth), argUnsigned(levels),
           argHex(usage), argUnsigned(format), argUnsigned(pool));
  if (!volumeTexture || sharedHandle) return D3DERR_INVALIDCALL;
  *volumeTexture = nullptr;
  if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) return D3DERR_INVALIDCALL;
  const FormatInfo* info = checkTextureArgs(width, height, depth, levels, usage, format, pool);
  if (!info) return D3DERR_INVALIDCALL;
  *volumeTexture =
      new VolumeTexture9(this, std::make_unique<ImageSet>(*info, usage, pool, width, height, depth, levels, 1));
  return D3D_OK;
}

HRESULT DeviceBase::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** cubeTexture, HANDLE* sharedHandle) {
  LOG_CALL("CreateCubeTexture", argUnsigned(edgeLength), argUnsigned(levels), argHex(usage), argUnsigned(format),
           argUnsigned(pool));
  if (!cubeTexture || sharedHandle) return D3DERR_INVALIDCALL;
  *cubeTexture = nullptr;
  const FormatInfo* info = checkTextureArgs(edgeLength, edgeLength, 1, levels, usage, format, pool);
  if (!info) return D3DERR_INVALIDCALL;
  *cubeTexture = new CubeTexture9(
      this, std::make_unique<ImageSet>(*info, usage, pool, edgeLength, edgeLength, 1, levels, 6));
  return D3D_OK;
}

HRESULT DeviceBase::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** vertexBuffer, HANDLE* sharedHandle) {
  LOG_CALL("CreateVertexBuffer", argUnsigned(length), argHex(usage), argHex(fvf), argUnsigned(pool));
  if (!vertexBuffer || sharedHandle) return D3DERR_INVALIDCALL;
  *vertexBuffer = nullptr;
  if (length == 0 || !validPool(pool) || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) ||
      (usage & ~kKnownUsage) || (fvf && (!isValidFvf(fvf) || length < fvfStride(fvf))))
    return D3DERR_INVALIDCALL;
  *vertexBuffer = new VertexBuffer9(this, length, usage, fvf, pool);
  return D3D_OK;
}

HRESULT DeviceBase::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** indexBuffer, HANDLE* sharedHandle) {
  LOG_CALL("CreateIndexBuffer", argUnsigned(length), argHex(usage), argUnsigned(format), argUnsigned(pool));
  if (!indexBuffer || sharedHandle) return D3DERR_INVALIDCALL;
  *indexBuffer = nullptr;
  if (length == 0 || !validPool(pool) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
      (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) || (usage & ~kKnownUsage))
    return D3DERR_INVALIDCALL;
  *indexBuffer = new IndexBuffer9(this, length, usage, format, pool);
  return D3D_OK;
}

HRESULT DeviceBase::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                       DWORD, BOOL lockable, IDirect3DSurface9** surface, HANDLE* sharedHandle) {
  LOG_CALL("CreateRenderTarget", argUnsigned(width), argUnsigned(height), argUnsigned(format),
           argUnsigned(multiSample), argUnsigned(lockable));
  if (!surface || sharedHandle) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
      !isRenderTargetFormat(format) || multiSample > D3DMULTISAMPLE_16_SAMPLES)
    return D3DERR_INVALIDCALL;
  *surface = new Surface9(this, *findFormat(format), D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, width, height,
                          lockable != FALSE);
  return D3D_OK;
}

HRESULT DeviceBase::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL discard,
                                              IDirect3DSurface9** surface, HANDLE* sharedHandle) {
  LOG_CALL("CreateDepthStencilSurface", argUnsigned(width), argUnsigned(height), argUnsigned(format),
           argUnsigned(multiSample), argUnsigned(discard));
  if (!surface || sharedHandle) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  const FormatInfo* info = findFormat(format);
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || !info || !info->depth ||
      multiSample > D3DMULTISAMPLE_16_SAMPLES)
    return D3DERR_INVALIDCALL;
  *surface = new Surface9(this, *info, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, width, height, false);
  return D3D_OK;
}

HRESULT DeviceBase::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, HANDLE* sharedHandle) {
  LOG_CALL("CreateOffscreenPlainSurface", argUnsigned(width), argUnsigned(height), argUnsigned(format),
           argUnsigned(pool));
  if (!surface || sharedHandle) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  const FormatInfo* info = findFormat(format);
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || !info || info->depth ||
      !validPool(pool) || pool == D3DPOOL_MANAGED)
    return D3DERR_INVALIDCALL;
  *surface = new Surface9(this, *info, 0, pool, width, height, true);
  return D3D_OK;
}

HRESULT DeviceBase::CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                            IDirect3DVertexDeclaration9** decl) {
  LOG_CALL("CreateVertexDeclaration");
  if (!decl) return D3DERR_INVALIDCALL;
  *decl = nullptr;
  std::vector<D3DVERTEXELEMENT9> elements;
  if (!readDeclaration(vertexElements, &elements)) return D3DERR_INVALIDCALL;
  *decl = new VertexDeclaration9(this, std::move(elements));
  return D3D_OK;
}

namespace {

// The blob behind a shader function pointer, checked against its kind.
bool readFunction(const DWORD* function, DWORD kind, ShaderBlob* blob) {
  UINT bytes = shaderBlobSize(function);
  return bytes && parseShaderBlob(function, bytes, blob, nullptr) && blob->kind == kind;
}

}  // namespace

HRESULT DeviceBase::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  LOG_CALL("CreateVertexShader");
  if (!shader) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  ShaderBlob blob;
  if (!readFunction(function, kShaderBlobVertex, &blob)) return D3DERR_INVALIDCALL;
  auto* object = new VertexShader9(this, "vertexshader", function, std::move(blob));
  if (FAILED(prepareShader(*object, object->data()))) {
    object->Release();
    return D3DERR_INVALIDCALL;
  }
  *shader = object;
  return D3D_OK;
}

HRESULT DeviceBase::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  LOG_CALL("CreatePixelShader");
  if (!shader) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  ShaderBlob blob;
  if (!readFunction(function, kShaderBlobPixel, &blob)) return D3DERR_INVALIDCALL;
  auto* object = new PixelShader9(this, "pixelshader", function, std::move(blob));
  if (FAILED(prepareShader(*object, object->data()))) {
    object->Release();
    return D3DERR_INVALIDCALL;
  }
  *shader = object;
  return D3D_OK;
}

HRESULT DeviceBase::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) {
  LOG_CALL("CreateStateBlock", argUnsigned(type));
  if (!stateBlock) return D3DERR_INVALIDCALL;
  *stateBlock = nullptr;
  if (type < D3DSBT_ALL || type > D3DSBT_VERTEXSTATE) return D3DERR_INVALIDCALL;
  // Only whole-device blocks; the pixel and vertex subsets are not offered.
  if (type != D3DSBT_ALL) return D3DERR_NOTAVAILABLE;
  CallLog* log = log_;
  log_ = nullptr;  // capturing reads state; it makes no device calls
  *stateBlock = new StateBlock9(this);
  log_ = log;
  return D3D_OK;
}

HRESULT DeviceBase::BeginStateBlock() {
  LOG_CALL("BeginStateBlock");
  return D3DERR_NOTAVAILABLE;
}

HRESULT DeviceBase::EndStateBlock(IDirect3DStateBlock9** stateBlock) {
  LOG_CALL("EndStateBlock");
  if (stateBlock) *stateBlock = nullptr;
  return D3DERR_NOTAVAILABLE;
}

// ---- render targets -------------------------------------------------------------

HRESULT DeviceBase::SetRenderTarget(DWORD index, IDirect3DSurface9* renderTarget) {
  LOG_CALL("SetRenderTarget", argUnsigned(index), objectLabel(renderTarget));
  if (index >= kMaxRenderTargets) return D3DERR_INVALIDCALL;
  Surface9* surface = nullptr;
  if (renderTarget) {
    surface = ownSurface(renderTarget);
    if (!surface || !(surface->images().usage() & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
  } else if (index == 0) {
    return D3DERR_INVALIDCALL;
  }
  rebind(state_.renderTargets[index], surface);
  if (index == 0) {
    // Setting render target 0 resets the viewport and scissor to the whole target.
    state_.viewport = D3DVIEWPORT9{0, 0, surface->width(), surface->height(), 0.0f, 1.0f};
    state_.scissor = RECT{0, 0, LONG(surface->width()), LONG(surface->height())};
    state_.dirty |= kDirtyViewport | kDirtyScissor | kDirtyTransforms;
  }
  state_.dirty |= kDirtyRenderTargets;
  return D3D_OK;
}

HRESULT DeviceBase::GetRenderTarget(DWORD index, IDirect3DSurface9** renderTarget) {
  if (index >= kMaxRenderTargets || !renderTarget) return D3DERR_INVALIDCALL;
  *renderTarget = state_.renderTargets[index];
  if (!*renderTarget) return D3DERR_NOTFOUND;
  (*renderTarget)->AddRef();
  return D3D_OK;
}

HRESULT DeviceBase::SetDepthStencilSurface(IDirect3DSurface9* newZStencil) {
  LOG_CALL("SetDepthStencilSurface", objectLabel(newZStencil));
  Surface9* surface = nullptr;
  if (newZStencil) {
    surface = ownSurface(newZStencil);
    if (!surface || !surface->format().depth) return D3DERR_INVALIDCALL;
  }
  rebind(state_.depthStencil, surface);
  state_.dirty |= kDirtyRenderTargets;
  return D3D_OK;
}

HRESULT DeviceBase::GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface) {
  if (!zStencilSurface) return D3DERR_INVALIDCALL;
  *zStencilSurface = state_.depthStencil;
  if (!*zStencilSurface) return D3DERR_NOTFOUND;
  (*zStencilSurface)->AddRef();
  return D3D_OK;
}

// ---- scenes ------------------------------------------------------------------------

HRESULT DeviceBase::BeginScene() {
  LOG_CALL("BeginScene");
  if (state_.inScene) return D3DERR_INVALIDCALL;
  state_.inScene = true;
  return D3D_OK;
}

HRESULT DeviceBase::EndScene() {
  LOG_CALL("EndScene");
  if (!state_.inScene) return D3DERR_INVALIDCALL;
  state_.inScene = false;
  return D3D_OK;
}

HRESULT DeviceBase::ValidateDevice(DWORD* numPasses) {
  if (!numPasses) return D3DERR_INVALIDCALL;
  *numPasses = 1;
  return D3D_OK;
}

HRESULT DeviceBase::SetSoftwareVertexProcessing(BOOL software) {
  LOG_CALL("SetSoftwareVertexProcessing", argUnsigned(software));
  state_.softwareVertexProcessing = software ? TRUE : FALSE;
  return D3D_OK;
}

BOOL DeviceBase::GetSoftwareVertexProcessing() { return state_.softwareVertexProcessing; }

}  // namespace qxd3d9
