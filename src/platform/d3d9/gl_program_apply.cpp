// Draw-time choice of the GL program and the uniforms it reads: generated
// fixed-function programs, shader objects, and each with the generated
// half of the other pipeline stage.

#include <algorithm>
#include <cstring>

#include "platform/d3d9/ffp_constants.h"
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/messages.h"
#include "platform/d3d9/shader_interface.h"
#include "platform/d3d9/shaders.h"

namespace qxd3d9 {

namespace {

GpuShader* gpuShaderOf(DeviceObject& shader) { return static_cast<GpuShader*>(shader.gpu.get()); }

// Alpha test and fog values of the pixel stage behind a pixel shader (the
// variant decides whether they apply). Fog: table fog from the depth when
// FOGTABLEMODE is set, else the vertex half's fog factor (a vertex
// shader's FOG output, or the fixed-function vertex fog).
PixelStageValues pixelStageValues(const DWORD* rs) {
  PixelStageValues v{};
  v.state[0] = GLint(rs[D3DRS_ALPHAFUNC]);
  v.state[2] = GLint(rs[D3DRS_FOGTABLEMODE]);
  colorToFloats(rs[D3DRS_FOGCOLOR], v.fogColor);
  v.fogColor[3] = float(rs[D3DRS_ALPHAREF] & 0xff);
  v.fogParams[0] = dwordToFloat(rs[D3DRS_FOGSTART]);
  v.fogParams[1] = dwordToFloat(rs[D3DRS_FOGEND]);
  v.fogParams[2] = dwordToFloat(rs[D3DRS_FOGDENSITY]);
  return v;
}

// The wrapper variant of a pixel shader: the alpha test when it can fail,
// and fog unless the shader fogs itself.
unsigned pixelShaderVariant(const DWORD* rs, DWORD flags) {
  bool alphaTest = rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS;
  PixelFogSource fog = kPixelFogOff;
  if (rs[D3DRS_FOGENABLE] && !(flags & kShaderBlobModel3))
    fog = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? kPixelFogTable : kPixelFogVertex;
  return pixelVariant(alphaTest, fog);
}

// Sends one half's constants that changed since the program last got them:
// the float registers as one range covering the changes, the integer and
// boolean files whole when they changed.
template <size_t F>
void sendConstants(ConstantLocations& c, const ConstantChanges& changes, const float (&floats)[F][4],
                   const int (&ints)[kMaxShaderConstantsIB][4], const BOOL (&bools)[kMaxShaderConstantsIB]) {
  if (c.seen == changes.serial()) return;
  if (!c.singles.empty()) {
    unsigned first = 0, end = F;
    if (!changes.floatsSince(c.seen, &first, &end)) {
      first = 0;
      end = F;
    }
    auto it = std::lower_bound(c.singles.begin(), c.singles.end(), std::make_pair(first, GLint(-1)));
    for (; it != c.singles.end() && it->first < end; ++it) glUniform4fv(it->second, 1, floats[it->first]);
  }
  if (c.floats >= 0) {
    unsigned first = 0, end = F;
    if (!c.contiguous || !changes.floatsSince(c.seen, &first, &end)) {
      first = 0;
      end = F;
    }
    end = std::min<unsigned>(end, unsigned(c.floatCount));
    if (first < end) glUniform4fv(c.floats + GLint(first), GLsizei(end - first), floats[first]);
  }
  if (c.ints >= 0 && changes.integersSince(c.seen)) glUniform4iv(c.ints, kMaxShaderConstantsIB, &ints[0][0]);
  if (c.bools >= 0 && changes.boolsSince(c.seen)) glUniform1iv(c.bools, kMaxShaderConstantsIB, bools);
  c.seen = changes.serial();
}

}  // namespace

HRESULT GLDevice::prepareShader(DeviceObject& shader, const ShaderData& data) {
  context_->makeCurrent();
  auto gpu = std::make_unique<GpuShader>(context_, programs_, data, programs_->nativeDepth(), shader.label());
  // The plain variant now, so that errors in the application's code fail
  // the Create call; the others only add the layer's lines.
  if (!gpu->variant(0)) return D3DERR_INVALIDCALL;
  shader.gpu = std::move(gpu);
  return D3D_OK;
}

bool GLDevice::applyProgram() {
  bool dropped = programGeneration_ != programs_->generation();
  if (program_ && currentProgram_ && !dropped && !(state_.dirty & (kDirtyShaderKey | kDirtyShaders))) return true;
  // Programs were deleted since: the GL name in use may be handed out again.
  if (dropped) currentProgram_ = 0;
  VertexShader9* vs = state_.vertexShader;
  PixelShader9* ps = state_.pixelShader;
  FixedFunctionKey vertexKey, pixelKey;
  ProgramCache::Half vertex, pixel;
  if (!vs && !ps) {
    vertexKey = buildFixedFunctionKey(state_, stageKinds_);
    vertex.key = pixel.key = &vertexKey;
  } else {
    if (vs) {
      unsigned variant = (state_.renderStates[D3DRS_CLIPPLANEENABLE] & 0x3f) ? kVertexVariantClip : 0;
      vertex = {vs->serial(), variant, gpuShaderOf(*vs)->variant(variant), nullptr};
    } else {
      vertexKey = buildFixedFunctionKey(state_, stageKinds_, kFixedVertexHalf);
      vertex.key = &vertexKey;
    }
    if (ps) {
      unsigned variant = pixelShaderVariant(state_.renderStates, ps->data().blob.flags);
      pixel = {ps->serial(), variant, gpuShaderOf(*ps)->variant(variant), nullptr};
    } else {
      pixelKey = buildFixedFunctionKey(state_, stageKinds_, kFixedPixelHalf);
      pixel.key = &pixelKey;
    }
  }
  if ((vs && !vertex.shader) || (ps && !pixel.shader)) {
    program_ = nullptr;
    return false;
  }
  GLProgram& p = programs_->program(vertex, pixel);
  programGeneration_ = programs_->generation();
  if (!p.program) {
    program_ = nullptr;
    return false;
  }
  if (p.program != currentProgram_) {
    glUseProgram(p.program);
    currentProgram_ = p.program;
  }
  if (p.fixedVertex) {
    int matrices = vertexKey.pretransformed ? 1 : vertexKey.blendWeights + 1;
    bool normals = vertexKey.hasNormal && !vertexKey.pretransformed;
    if (matrices > worldMatrices_ || (normals && !needsNormals_)) state_.dirty |= kDirtyTransforms;
    worldMatrices_ = matrices;
    needsNormals_ = normals;
  }
  program_ = &p;
  state_.dirty &= ~(kDirtyShaderKey | kDirtyShaders);
  return true;
}

void GLDevice::applyConstants() {
  GLProgram& p = *program_;
  if (state_.dirty & kDirtyClipPlanes) {
    DWORD planes = state_.renderStates[D3DRS_CLIPPLANEENABLE];
    for (int i = 0; i < kMaxClipPlanes; ++i) {
      if (planes & (1u << i))
        glEnable(GL_CLIP_DISTANCE0 + i);
      else
        glDisable(GL_CLIP_DISTANCE0 + i);
    }
    ++clipSerial_;
    state_.dirty &= ~kDirtyClipPlanes;
  }
  if (p.fixedVertex) {
    if (state_.dirty & kDirtyTransforms) {
      fillTransformBlock(state_, worldMatrices_, needsNormals_, &transformBlock_);
      ++transformSerial_;
      state_.dirty &= ~kDirtyTransforms;
    }
    // Each program keeps its own uniform values: send the transforms to the
    // current one when it has not seen the latest.
    if (p.transformSerial != transformSerial_) {
      const TransformBlock& t = transformBlock_;
      if (p.worldView >= 0) glUniformMatrix4fv(p.worldView, worldMatrices_, GL_FALSE, t.worldView[0]);
      if (p.normalMatrix >= 0 && needsNormals_)
        glUniformMatrix4fv(p.normalMatrix, worldMatrices_, GL_FALSE, t.normalMatrix[0]);
      if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, t.projection);
      if (p.pixelFixup >= 0) glUniform4fv(p.pixelFixup, 1, t.pixelFixup);
      if (p.viewportScale >= 0) glUniform4fv(p.viewportScale, 1, t.viewportScale);
      if (p.depthMap >= 0) glUniform4fv(p.depthMap, 1, t.depthMap);
      p.transformSerial = transformSerial_;
    }
  }
  if ((p.fixedVertex || p.fixedPixel) && (state_.dirty & kDirtyFixedConstants)) {
    fillFixedBlock(state_, &fixedBlock_);
    uniforms_.push(kFixedBlockBinding, &fixedBlock_, sizeof fixedBlock_);
    state_.dirty &= ~kDirtyFixedConstants;
  }
  if (!p.fixedVertex || !p.fixedPixel) applyShaderUniforms(p);
}

void GLDevice::applyShaderUniforms(GLProgram& p) {
  if (!p.fixedVertex) {
    if (p.viewportSerial != viewportSerial_) {
      const D3DVIEWPORT9& vp = state_.viewport;
      if (p.positionFixup >= 0)
        glUniform4f(p.positionFixup, 1.0f / float(std::max<DWORD>(vp.Width, 1)),
                    1.0f / float(std::max<DWORD>(vp.Height, 1)), 0.0f, 0.0f);
      p.viewportSerial = viewportSerial_;
    }
    // Under a vertex shader, user clip planes are in clip space.
    if (p.clipSerial != clipSerial_) {
      if (p.clipPlanes >= 0) glUniform4fv(p.clipPlanes, kMaxClipPlanes, &state_.clipPlanes[0][0]);
      p.clipSerial = clipSerial_;
    }
    sendConstants(p.vertexConstants, state_.vertexConstantChanges, state_.vertexConstantsF, state_.vertexConstantsI,
                  state_.vertexConstantsB);
  }
  // Only the alpha-test and fog variants read the pixel stage's values.
  if (!p.fixedPixel && (p.pixelState >= 0 || p.pixelFogColor >= 0 || p.pixelFogParams >= 0)) {
    PixelStageValues values = pixelStageValues(state_.renderStates);
    if (!p.pixelValuesSent || std::memcmp(&values, &p.pixelValues, sizeof values) != 0) {
      if (p.pixelState >= 0) glUniform4iv(p.pixelState, 1, values.state);
      if (p.pixelFogColor >= 0) glUniform4fv(p.pixelFogColor, 1, values.fogColor);
      if (p.pixelFogParams >= 0) glUniform4fv(p.pixelFogParams, 1, values.fogParams);
      p.pixelValues = values;
      p.pixelValuesSent = true;
    }
  }
  if (!p.fixedPixel) {
    sendConstants(p.pixelConstants, state_.pixelConstantChanges, state_.pixelConstantsF, state_.pixelConstantsI,
                  state_.pixelConstantsB);
  }
  state_.dirty &= ~kDirtyShaderConstants;
}

}  // namespace qxd3d9
