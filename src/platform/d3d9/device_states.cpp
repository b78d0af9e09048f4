// State setters and getters of the shared device: checking, logging, storing
// and marking what changed.

#include <cmath>
#include <cstring>

#include "platform/d3d9/buffers.h"
#include "platform/d3d9/device_base.h"
#include "platform/d3d9/matrix_math.h"
#include "platform/d3d9/shaders.h"
#include "platform/d3d9/state_values.h"
#include "platform/d3d9/textures.h"
#include "platform/d3d9/vertex_format.h"

namespace qxd3d9 {

// Logs before any check, so calls that are then refused still appear in the log; the log arguments
// are built only when a log is attached.
#define LOG_CALL(name, ...) \
  if (log_) log_->add(name, {__VA_ARGS__})

namespace {

// Light indices above this are refused by SetLight and LightEnable; any index up to it may be
// used, so lights live in a map rather than an array.
constexpr DWORD kMaxLightIndex = 0xffff;
constexpr float kPi = 3.14159265358979f;

// Turns a transform state into a readable name for the log, falling back to the number when it
// matches no known name.
std::string transformName(DWORD state) {
  switch (state) {
    case D3DTS_VIEW: return "D3DTS_VIEW";
    case D3DTS_PROJECTION: return "D3DTS_PROJECTION";
    case 256: return "D3DTS_WORLD";
    default: break;
  }
  // D3DTS_TEXTURE0 is 16 in Direct3D 9, so subtracting 16 gives the stage: for example, 18 logs as
  // D3DTS_TEXTURE2.
  if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) return "D3DTS_TEXTURE" + std::to_string(state - 16);
  // World matrices occupy 256 to 511, so 259 logs as D3DTS_WORLDMATRIX(3); 256 itself was already
  // named D3DTS_WORLD above.
  if (state >= 256 && state < 512) return "D3DTS_WORLDMATRIX(" + std::to_string(state - 256) + ")";
  return argUnsigned(state);
}

// Lets the setters log an unknown state by number, since the name tables return null for it.
std::string nameOr(const char* name, DWORD value) { return name ? name : argUnsigned(value); }

// Validates a light before SetLight stores it. The negated comparisons make a NaN range or cone
// angle fail, not pass.
bool validLight(const D3DLIGHT9& l) {
  if (l.Type < D3DLIGHT_POINT || l.Type > D3DLIGHT_DIRECTIONAL) return false;
  // Point and spot lights need a non-negative range; the range of a directional light is ignored.
  if (l.Type != D3DLIGHT_DIRECTIONAL && !(l.Range >= 0.0f)) return false;
  // Spot and directional lights need a direction, so a zero vector is refused; point lights ignore
  // it.
  if (l.Type != D3DLIGHT_POINT &&
      l.Direction.x == 0.0f && l.Direction.y == 0.0f && l.Direction.z == 0.0f)
    return false;
  // The inner cone may not be wider than the outer, and the outer may not exceed pi. The small
  // tolerance lets a value computed as pi in floating point through.
  if (l.Type == D3DLIGHT_SPOT && !(l.Theta >= 0.0f && l.Theta <= l.Phi && l.Phi <= kPi + 1e-5f)) return false;
  if (l.Attenuation0 < 0.0f || l.Attenuation1 < 0.0f || l.Attenuation2 < 0.0f) return false;
  return true;
}

// The light used when LightEnable names an index that SetLight never filled: a white diffuse
// directional light along +z, with every other field zero.
D3DLIGHT9 defaultLight() {
  D3DLIGHT9 l{};
  l.Type = D3DLIGHT_DIRECTIONAL;
  l.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
  l.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
  return l;
}

}  // namespace

// ---- transforms -----------------------------------------------------------------

HRESULT DeviceBase::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  // Transforms that differ are stored in separate fields, so this dispatch must match the one in
  // GetTransform case by case.
  LOG_CALL("SetTransform", transformName(state), argMatrix(matrix));
  if (!matrix || !isValidTransformState(state)) return D3DERR_INVALIDCALL;
  if (state == D3DTS_VIEW) {
    state_.view = *matrix;
    // The view matrix also feeds the fixed-function constants, unlike the projection, so it marks
    // both groups.
    state_.dirty |= kDirtyTransforms | kDirtyFixedConstants;
  } else if (state == D3DTS_PROJECTION) {
    state_.projection = *matrix;
    state_.dirty |= kDirtyTransforms;
  } else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
    state_.textureTransforms[state - D3DTS_TEXTURE0] = *matrix;
    state_.dirty |= kDirtyFixedConstants;
  } else {
    // Any state past the texture range that passed validation is a world matrix, indexed from 256.
    state_.world[state - 256] = *matrix;
    // Only world matrices 0 to 3 mark the transforms dirty; higher ones are stored and read back
    // by GetTransform but raise no bit here.
    if (state < 256 + 4) state_.dirty |= kDirtyTransforms;
  }
  return D3D_OK;
}

// Nothing is logged, so tests can read the state back without adding entries to the log.
HRESULT DeviceBase::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (!matrix || !isValidTransformState(state)) return D3DERR_INVALIDCALL;
  if (state == D3DTS_VIEW)
    *matrix = state_.view;
  else if (state == D3DTS_PROJECTION)
    *matrix = state_.projection;
  else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
    *matrix = state_.textureTransforms[state - D3DTS_TEXTURE0];
  else
    *matrix = state_.world[state - 256];
  return D3D_OK;
}

// Replaces the stored matrix with the product of the given matrix and the current one, in that
// order, using SetTransform so the same dirty bits are raised.
HRESULT DeviceBase::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  LOG_CALL("MultiplyTransform", transformName(state), argMatrix(matrix));
  D3DMATRIX current;
  // GetTransform validates the state, so an invalid state fails here before anything is changed.
  if (!matrix || FAILED(GetTransform(state, &current))) return D3DERR_INVALIDCALL;
  CallLog* log = log_;
  // log_ must be restored on every path after this point; SetTransform returns its result instead
  // of leaving early, so the restore always runs.
  log_ = nullptr;  // the inner SetTransform is not a call of the application
  D3DMATRIX product = matrixMultiply(*matrix, current);
  HRESULT hr = SetTransform(state, &product);
  log_ = log;
  return hr;
}

// ---- viewport, scissor, clip planes ---------------------------------------------------

HRESULT DeviceBase::SetViewport(const D3DVIEWPORT9* viewport) {
  // A null viewport is logged as "null" instead of being dereferenced.
  LOG_CALL("SetViewport", viewport ? argUnsigned(viewport->X) + " " + argUnsigned(viewport->Y) + " " +
                                         argUnsigned(viewport->Width) + " " + argUnsigned(viewport->Height) + " " +
                                         argFloat(viewport->MinZ) + " " + argFloat(viewport->MaxZ)
                                   : "null");
  if (!viewport) return D3DERR_INVALIDCALL;
  Surface9* rt = state_.renderTargets[0];
  const D3DVIEWPORT9& v = *viewport;
  // MinZ and MaxZ must each lie within 0 to 1, and the negated form also refuses NaN. A zero width
  // or height is refused.
  if (v.Width == 0 || v.Height == 0 || !(v.MinZ >= 0.0f && v.MinZ <= 1.0f) || !(v.MaxZ >= 0.0f && v.MaxZ <= 1.0f))
    return D3DERR_INVALIDCALL;
  // Widening to 64 bits keeps the sum from wrapping. For example, X = 0xFFFFFFF0 with Width 0x20
  // would give 0x10 in 32 bits and pass. The bound is checked only when render target 0 is set.
  if (rt && (UINT64(v.X) + v.Width > rt->width() || UINT64(v.Y) + v.Height > rt->height()))
    return D3DERR_INVALIDCALL;
  state_.viewport = v;
  // Transforms are marked too, since the viewport is part of the transform state the GL device
  // sends.
  state_.dirty |= kDirtyViewport | kDirtyTransforms;
  return D3D_OK;
}

HRESULT DeviceBase::GetViewport(D3DVIEWPORT9* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = state_.viewport;
  return D3D_OK;
}

HRESULT DeviceBase::SetScissorRect(const RECT* rect) {
  LOG_CALL("SetScissorRect", argRect(rect));
  if (!rect) return D3DERR_INVALIDCALL;
  // The rectangle is stored as given, without clamping or checking its orientation.
  state_.scissor = *rect;
  state_.dirty |= kDirtyScissor;
  return D3D_OK;
}

HRESULT DeviceBase::GetScissorRect(RECT* rect) {
  if (!rect) return D3DERR_INVALIDCALL;
  *rect = state_.scissor;
  return D3D_OK;
}

// Each plane is four floats copied into the indexed slot, and indices from kMaxClipPlanes upward
// are refused.
HRESULT DeviceBase::SetClipPlane(DWORD index, const float* plane) {
  LOG_CALL("SetClipPlane", argUnsigned(index), argFloats(plane, 4));
  if (!plane || index >= kMaxClipPlanes) return D3DERR_INVALIDCALL;
  std::memcpy(state_.clipPlanes[index], plane, sizeof(float) * 4);
  // Clip planes also feed the fixed-function constants, so both groups are marked.
  state_.dirty |= kDirtyClipPlanes | kDirtyFixedConstants;
  return D3D_OK;
}

HRESULT DeviceBase::GetClipPlane(DWORD index, float* plane) {
  if (!plane || index >= kMaxClipPlanes) return D3DERR_INVALIDCALL;
  std::memcpy(plane, state_.clipPlanes[index], sizeof(float) * 4);
  return D3D_OK;
}

// ---- material and lights ---------------------------------------------------------------

HRESULT DeviceBase::SetMaterial(const D3DMATERIAL9* material) {
  // The log prints 17 floats starting at Diffuse.r, covering the material's colours and its power.
  LOG_CALL("SetMaterial", material ? argFloats(&material->Diffuse.r, 17) : "null");
  if (!material) return D3DERR_INVALIDCALL;
  state_.material = *material;
  state_.dirty |= kDirtyFixedConstants;
  return D3D_OK;
}

HRESULT DeviceBase::GetMaterial(D3DMATERIAL9* material) {
  if (!material) return D3DERR_INVALIDCALL;
  *material = state_.material;
  return D3D_OK;
}

HRESULT DeviceBase::SetLight(DWORD index, const D3DLIGHT9* light) {
  LOG_CALL("SetLight", argUnsigned(index),
           light ? argUnsigned(light->Type) + " " + argFloats(&light->Diffuse.r, 24) : "null");
  if (!light || index > kMaxLightIndex || !validLight(*light)) return D3DERR_INVALIDCALL;
  // operator[] creates the slot on first use, so a new light starts disabled; setting an existing
  // light keeps its enabled flag.
  state_.lights[index].light = *light;
  // Lights are part of the shader key because the generated program depends on them.
  state_.dirty |= kDirtyFixedConstants | kDirtyShaderKey;
  return D3D_OK;
}

// Lights that were never set or enabled have no slot, so asking for them fails.
HRESULT DeviceBase::GetLight(DWORD index, D3DLIGHT9* light) {
  auto it = state_.lights.find(index);
  if (!light || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  *light = it->second.light;
  return D3D_OK;
}

HRESULT DeviceBase::LightEnable(DWORD index, BOOL enable) {
  LOG_CALL("LightEnable", argUnsigned(index), argUnsigned(enable));
  // A failed enable leaves the slot created above, holding the default light and disabled.
  if (index > kMaxLightIndex) return D3DERR_INVALIDCALL;
  auto it = state_.lights.find(index);
  if (it == state_.lights.end()) {
    // Enabling a light that was never set creates the default light.
    it = state_.lights.emplace(index, LightSlot{defaultLight(), false}).first;
  }
  // The count runs only when a disabled light is being turned on. Re-enabling an enabled light, or
  // disabling one, never hits the limit. With kMaxLights lights already enabled, the next enable
  // fails.
  if (enable && !it->second.enabled) {
    int enabled = 0;
    for (const auto& [i, slot] : state_.lights) enabled += slot.enabled;
    if (enabled >= kMaxLights) return D3DERR_INVALIDCALL;
  }
  it->second.enabled = enable != FALSE;
  state_.dirty |= kDirtyFixedConstants | kDirtyShaderKey;
  return D3D_OK;
}

HRESULT DeviceBase::GetLightEnable(DWORD index, BOOL* enable) {
  auto it = state_.lights.find(index);
  if (!enable || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  // Direct3D 9 reports an enabled light with a nonzero value (128 on
  // Windows); 1 is as good for every caller that tests it.
  *enable = it->second.enabled ? TRUE : FALSE;
  return D3D_OK;
}

// ---- render, texture-stage and sampler states ----------------------------------------

HRESULT DeviceBase::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  const char* name = renderStateName(state);
  LOG_CALL("SetRenderState", nameOr(name, state), argUnsigned(value));
  // The name lookup doubles as the range check, so renderStates is indexed only after a known
  // state passed.
  if (!name || !isValidRenderStateValue(state, value)) return D3DERR_INVALIDCALL;
  // Dirty bits are raised only when the value changes, so repeating a call with the same value
  // costs the GL device nothing.
  if (state_.renderStates[state] != value) {
    state_.renderStates[state] = value;
    // The bits each render state raises come from a table, so a state that needs re-sending must
    // be listed there.
    state_.dirty |= dirtyBitsOfRenderState(state);
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (!value || !renderStateName(state)) return D3DERR_INVALIDCALL;
  *value = state_.renderStates[state];
  return D3D_OK;
}

HRESULT DeviceBase::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  const char* name = textureStageStateName(type);
  LOG_CALL("SetTextureStageState", argUnsigned(stage), nameOr(name, type), argUnsigned(value));
  // The stage bound, the name lookup and the value check all run before the two-dimensional array
  // is indexed.
  if (stage >= kMaxTextureStages || !name || !isValidTextureStageStateValue(type, value))
    return D3DERR_INVALIDCALL;
  if (state_.textureStageStates[stage][type] != value) {
    state_.textureStageStates[stage][type] = value;
    state_.dirty |= dirtyBitsOfTextureStageState(type);
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (!value || stage >= kMaxTextureStages || !textureStageStateName(type)) return D3DERR_INVALIDCALL;
  *value = state_.textureStageStates[stage][type];
  return D3D_OK;
}

HRESULT DeviceBase::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  const char* name = samplerStateName(type);
  LOG_CALL("SetSamplerState", argUnsigned(sampler), nameOr(name, type), argUnsigned(value));
  // samplerSlot maps the sampler number to an index into samplerStates and textures; a negative
  // result means the number is refused.
  int slot = samplerSlot(sampler);
  if (slot < 0 || !name || !isValidSamplerStateValue(type, value)) return D3DERR_INVALIDCALL;
  if (state_.samplerStates[slot][type] != value) {
    state_.samplerStates[slot][type] = value;
    // Samplers have their own mask, one bit per slot, beside the shared dirty word.
    state_.dirtySamplers |= 1u << slot;
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  int slot = samplerSlot(sampler);
  if (!value || slot < 0 || !samplerStateName(type)) return D3DERR_INVALIDCALL;
  *value = state_.samplerStates[slot][type];
  return D3D_OK;
}

// ---- textures ----------------------------------------------------------------------------

HRESULT DeviceBase::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  LOG_CALL("SetTexture", argUnsigned(stage), objectLabel(texture));
  int slot = samplerSlot(stage);
  if (slot < 0) return D3DERR_INVALIDCALL;
  DeviceObject* object = nullptr;
  if (texture) {
    object = deviceObjectOf(texture);
    // Only textures that belong to this device can be bound; objects of another device or
    // implementation are refused.
    if (!object || object->device() != this) return D3DERR_INVALIDCALL;
  }
  BoundTexture& bound = state_.textures[slot];
  // Setting the texture already bound, or null on an empty slot, changes nothing and raises no
  // bit.
  if (bound.object == object) return D3D_OK;
  // The generated programs depend on the kind of texture only.
  DWORD oldType = bound.texture ? DWORD(bound.texture->GetType()) : 0;
  DWORD newType = texture ? DWORD(texture->GetType()) : 0;
  if (oldType != newType) state_.dirty |= kDirtyShaderKey;
  // The new object is bound before the old one is unbound, and the slot is overwritten in between,
  // so the slot never holds an object after its unbind.
  if (object) object->bind();
  DeviceObject* old = bound.object;
  bound = BoundTexture{texture, object};
  if (old) old->unbind();
  // Each texture bit marks a slot to be re-sent at the next draw.
  state_.dirtyTextures |= 1u << slot;
  return D3D_OK;
}

HRESULT DeviceBase::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  int slot = samplerSlot(stage);
  if (!texture || slot < 0) return D3DERR_INVALIDCALL;
  *texture = state_.textures[slot].texture;
  // The caller receives its own reference and must release it, following COM; an empty slot yields
  // null.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

// ---- vertex input --------------------------------------------------------------------------

HRESULT DeviceBase::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* streamData, UINT offset, UINT stride) {
  LOG_CALL("SetStreamSource", argUnsigned(stream), objectLabel(streamData), argUnsigned(offset),
           argUnsigned(stride));
  // The offset must be a multiple of 4, so 6 is refused. The stride is not checked.
  if (stream >= kMaxStreams || (offset & 3)) return D3DERR_INVALIDCALL;
  VertexBuffer9* buffer = nullptr;
  if (streamData) {
    buffer = dynamic_cast<VertexBuffer9*>(streamData);
    // The dynamic_cast refuses buffers from other implementations, and the device check refuses
    // another device's buffers.
    if (!buffer || buffer->device() != this) return D3DERR_INVALIDCALL;
  }
  StreamBinding& s = state_.streams[stream];
  rebind(s.buffer, buffer);
  // Offset and stride are stored even when the buffer is null, and GetStreamSource returns them as
  // set.
  s.offset = offset;
  s.stride = stride;
  state_.dirty |= kDirtyVertexInput;
  return D3D_OK;
}

HRESULT DeviceBase::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** streamData, UINT* offset,
                                    UINT* stride) {
  if (stream >= kMaxStreams || !streamData || !offset || !stride) return D3DERR_INVALIDCALL;
  const StreamBinding& s = state_.streams[stream];
  *streamData = s.buffer;
  if (s.buffer) s.buffer->AddRef();
  *offset = s.offset;
  *stride = s.stride;
  return D3D_OK;
}

HRESULT DeviceBase::SetStreamSourceFreq(UINT stream, UINT setting) {
  LOG_CALL("SetStreamSourceFreq", argUnsigned(stream), argHex(setting));
  // The low 30 bits hold the divider or instance count and must not be zero, while the top two
  // bits are flags. The setting is stored whole.
  if (stream >= kMaxStreams || (setting & 0x3fffffff) == 0) return D3DERR_INVALIDCALL;
  state_.streams[stream].frequency = setting;
  return D3D_OK;
}

HRESULT DeviceBase::GetStreamSourceFreq(UINT stream, UINT* setting) {
  if (stream >= kMaxStreams || !setting) return D3DERR_INVALIDCALL;
  *setting = state_.streams[stream].frequency;
  return D3D_OK;
}

HRESULT DeviceBase::SetIndices(IDirect3DIndexBuffer9* indexData) {
  LOG_CALL("SetIndices", objectLabel(indexData));
  IndexBuffer9* buffer = nullptr;
  if (indexData) {
    buffer = dynamic_cast<IndexBuffer9*>(indexData);
    if (!buffer || buffer->device() != this) return D3DERR_INVALIDCALL;
  }
  // No dirty bit is raised here.
  rebind(state_.indices, buffer);
  return D3D_OK;
}

HRESULT DeviceBase::GetIndices(IDirect3DIndexBuffer9** indexData) {
  if (!indexData) return D3DERR_INVALIDCALL;
  *indexData = state_.indices;
  if (*indexData) (*indexData)->AddRef();
  return D3D_OK;
}

HRESULT DeviceBase::SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) {
  LOG_CALL("SetVertexDeclaration", objectLabel(decl));
  VertexDeclaration9* declaration = nullptr;
  if (decl) {
    declaration = dynamic_cast<VertexDeclaration9*>(decl);
    if (!declaration || declaration->device() != this) return D3DERR_INVALIDCALL;
  }
  rebind(state_.declaration, declaration);
  // The FVF read back by GetFVF follows the declaration, 0 when none is bound.
  state_.fvf = declaration ? declaration->fvf() : 0;
  state_.dirty |= kDirtyVertexInput | kDirtyShaderKey;
  return D3D_OK;
}

HRESULT DeviceBase::GetVertexDeclaration(IDirect3DVertexDeclaration9** decl) {
  if (!decl) return D3DERR_INVALIDCALL;
  *decl = state_.declaration;
  if (*decl) (*decl)->AddRef();
  return D3D_OK;
}

HRESULT DeviceBase::SetFVF(DWORD fvf) {
  LOG_CALL("SetFVF", argHex(fvf));
  // Zero is always accepted and clears the vertex input. Other values must form a valid FVF.
  if (fvf && !isValidFvf(fvf)) return D3DERR_INVALIDCALL;
  // The FVF is skipped when already in effect. With the same nonzero FVF but no declaration bound,
  // the declaration is rebuilt below.
  if (fvf == state_.fvf && (fvf == 0 || state_.declaration)) return D3D_OK;
  // Setting an FVF replaces any declaration bound by SetVertexDeclaration with the cached one for
  // this FVF.
  rebind(state_.declaration, fvf ? declarationForFvf(fvf) : nullptr);
  state_.fvf = fvf;
  state_.dirty |= kDirtyVertexInput | kDirtyShaderKey;
  return D3D_OK;
}

// Declarations built from FVFs are cached by FVF value, so each distinct FVF creates one
// declaration and later calls reuse it.
VertexDeclaration9* DeviceBase::declarationForFvf(DWORD fvf) {
  // The reference into the map creates an empty entry on the first lookup, which the next line
  // fills.
  VertexDeclaration9*& declaration = fvfDeclarations_[fvf];
  if (!declaration) declaration = new VertexDeclaration9(this, elementsFromFvf(fvf), fvf);
  return declaration;
}

HRESULT DeviceBase::GetFVF(DWORD* fvf) {
  if (!fvf) return D3DERR_INVALIDCALL;
  *fvf = state_.fvf;
  return D3D_OK;
}

// ---- shaders and their constants ------------------------------------------------------------

HRESULT DeviceBase::SetVertexShader(IDirect3DVertexShader9* shader) {
  LOG_CALL("SetVertexShader", objectLabel(shader));
  // Only this implementation's vertex shaders from this device are accepted, and null unbinds.
  VertexShader9* s = nullptr;
  if (shader) {
    s = dynamic_cast<VertexShader9*>(shader);
    if (!s || s->device() != this) return D3DERR_INVALIDCALL;
  }
  rebind(state_.vertexShader, s);
  // The shader choice is part of the key because the program depends on it.
  state_.dirty |= kDirtyShaders | kDirtyShaderKey;
  return D3D_OK;
}

HRESULT DeviceBase::GetVertexShader(IDirect3DVertexShader9** shader) {
  if (!shader) return D3DERR_INVALIDCALL;
  *shader = state_.vertexShader;
  if (*shader) (*shader)->AddRef();
  return D3D_OK;
}

HRESULT DeviceBase::SetPixelShader(IDirect3DPixelShader9* shader) {
  LOG_CALL("SetPixelShader", objectLabel(shader));
  // Mirrors SetVertexShader for pixel shaders.
  PixelShader9* s = nullptr;
  if (shader) {
    s = dynamic_cast<PixelShader9*>(shader);
    if (!s || s->device() != this) return D3DERR_INVALIDCALL;
  }
  rebind(state_.pixelShader, s);
  state_.dirty |= kDirtyShaders | kDirtyShaderKey;
  return D3D_OK;
}

HRESULT DeviceBase::GetPixelShader(IDirect3DPixelShader9** shader) {
  if (!shader) return D3DERR_INVALIDCALL;
  *shader = state_.pixelShader;
  if (*shader) (*shader)->AddRef();
  return D3D_OK;
}

namespace {

// Register files: ranges past the end are refused.
template <class T, size_t N>
bool fits(T (&)[N], UINT start, UINT count) {
  // Checks start first so N - start cannot wrap. With N = 256, start 250 and count 10 fail since
  // 10 > 6; start 0xFFFFFFFF fails outright even though start + count could wrap to a small
  // number. A zero count is accepted and copies nothing.
  return start <= N && count <= N - start;
}

// Copies count whole registers. For the float and integer files T is a four-element row, so each
// register is 16 bytes; for the boolean files it is one BOOL.
template <class T, size_t N>
HRESULT setRegisters(T (&file)[N], UINT start, const void* from, UINT count) {
  if (!from || !fits(file, start, count)) return D3DERR_INVALIDCALL;
  // count counts registers, not scalars: three float registers copy 12 floats.
  std::memcpy(&file[start], from, sizeof(T) * count);
  return D3D_OK;
}

// Reverses setRegisters with the same bounds rule, so a read past the end fails without writing
// anything.
template <class T, size_t N>
HRESULT getRegisters(T (&file)[N], UINT start, void* to, UINT count) {
  if (!to || !fits(file, start, count)) return D3DERR_INVALIDCALL;
  std::memcpy(to, &file[start], sizeof(T) * count);
  return D3D_OK;
}

}  // namespace

HRESULT DeviceBase::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  LOG_CALL("SetVertexShaderConstantF", argUnsigned(start), argFloats(data, count * 4), argUnsigned(count));
  if (!data) return D3DERR_INVALIDCALL;
  HRESULT hr = setRegisters(state_.vertexConstantsF, start, data, count);
  if (SUCCEEDED(hr)) {
    // Float changes are recorded by range, so only the touched registers need uploading.
    state_.vertexConstantChanges.floatsChanged(start, count);
    // Nothing is marked when the copy was refused.
    state_.dirty |= kDirtyShaderConstants;
  }
  return hr;
}

HRESULT DeviceBase::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
  if (!data) return D3DERR_INVALIDCALL;
  return getRegisters(state_.vertexConstantsF, start, data, count);
}

HRESULT DeviceBase::SetVertexShaderConstantI(UINT start, const int* data, UINT count) {
  LOG_CALL("SetVertexShaderConstantI", argUnsigned(start), argUnsigned(count));
  if (!data) return D3DERR_INVALIDCALL;
  HRESULT hr = setRegisters(state_.vertexConstantsI, start, data, count);
  if (SUCCEEDED(hr)) {
    // Integer changes are flagged without a range.
    state_.vertexConstantChanges.integersChanged();
    state_.dirty |= kDirtyShaderConstants;
  }
  return hr;
}

HRESULT DeviceBase::GetVertexShaderConstantI(UINT start, int* data, UINT count) {
  if (!data) return D3DERR_INVALIDCALL;
  return getRegisters(state_.vertexConstantsI, start, data, count);
}

HRESULT DeviceBase::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  LOG_CALL("SetVertexShaderConstantB", argUnsigned(start), argUnsigned(count));
  if (!data) return D3DERR_INVALIDCALL;
  HRESULT hr = setRegisters(state_.vertexConstantsB, start, data, count);
  if (SUCCEEDED(hr)) {
    // Boolean changes, like integer ones, are flagged without a range.
    state_.vertexConstantChanges.boolsChanged();
    state_.dirty |= kDirtyShaderConstants;
  }
  return hr;
}

HRESULT DeviceBase::GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) {
  if (!data) return D3DERR_INVALIDCALL;
  return getRegisters(state_.vertexConstantsB, start, data, count);
}

// Same as the vertex version, with the pixel register file and change record.
HRESULT DeviceBase::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  LOG_CALL("SetPixelShaderConstantF", argUnsigned(start), argFloats(data, count * 4), argUnsigned(count));
  if (!data) return D3DERR_INVALIDCALL;
  HRESULT hr = setRegisters(state_.pixelConstantsF, start, data, count);
  if (SUCCEEDED(hr)) {
    state_.pixelConstantChanges.floatsChanged(start, count);
    state_.dirty |= kDirtyShaderConstants;
  }
  return hr;
}

HRESULT DeviceBase::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
  if (!data) return D3DERR_INVALIDCALL;
  return getRegisters(state_.pixelConstantsF, start, data, count);
}

HRESULT DeviceBase::SetPixelShaderConstantI(UINT start, const int* data, UINT count) {
  LOG_CALL("SetPixelShaderConstantI", argUnsigned(start), argUnsigned(count));
  if (!data) return D3DERR_INVALIDCALL;
  // Same as the vertex integer setter, with the pixel files.
  HRESULT hr = setRegisters(state_.pixelConstantsI, start, data, count);
  if (SUCCEEDED(hr)) {
    state_.pixelConstantChanges.integersChanged();
    state_.dirty |= kDirtyShaderConstants;
  }
  return hr;
}

HRESULT DeviceBase::GetPixelShaderConstantI(UINT start, int* data, UINT count) {
  if (!data) return D3DERR_INVALIDCALL;
  return getRegisters(state_.pixelConstantsI, start, data, count);
}

HRESULT DeviceBase::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  LOG_CALL("SetPixelShaderConstantB", argUnsigned(start), argUnsigned(count));
  if (!data) return D3DERR_INVALIDCALL;
  // Same as the vertex boolean setter, with the pixel files.
  HRESULT hr = setRegisters(state_.pixelConstantsB, start, data, count);
  if (SUCCEEDED(hr)) {
    state_.pixelConstantChanges.boolsChanged();
    state_.dirty |= kDirtyShaderConstants;
  }
  return hr;
}

HRESULT DeviceBase::GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) {
  if (!data) return D3DERR_INVALIDCALL;
  return getRegisters(state_.pixelConstantsB, start, data, count);
}

}  // namespace qxd3d9
