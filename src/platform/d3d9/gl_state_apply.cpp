// Draw-time application of the device state to GL, one group per dirty bit.

#include <algorithm>

#include "platform/d3d9/buffers.h"
#include "platform/d3d9/format_info.h"
#include "platform/d3d9/ffp_constants.h"
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/gl_objects.h"
#include "platform/d3d9/textures.h"

namespace qxd3d9 {

namespace {

// D3DCMP values NEVER (1) to ALWAYS (8) index the table directly; 0 and anything above ALWAYS give
// GL_ALWAYS. For example, D3DCMP_LESSEQUAL, 4, maps to GL_LEQUAL.
GLenum compareFunc(DWORD f) {
  static const GLenum map[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                               GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f <= D3DCMP_ALWAYS ? map[f] : GL_ALWAYS;
}

// Indexed by D3DSTENCILOP from KEEP (1) to DECR (8). The saturating INCRSAT and DECRSAT (4, 5)
// become GL_INCR and GL_DECR, which clamp; the wrapping INCR and DECR (7, 8) become the _WRAP ops.
// Other values keep.
GLenum stencilOp(DWORD op) {
  static const GLenum map[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                               GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op <= D3DSTENCILOP_DECR ? map[op] : GL_KEEP;
}

GLenum blendFactor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    // Unknown values, including the BOTH* shorthands if they reach here, fall back to GL_ONE.
    default: return GL_ONE;
  }
}

// The GL source and destination factors of a Direct3D pair, resolving the
// BOTH* shorthands that set both from the source value.
void blendFactors(DWORD src, DWORD dst, GLenum* glSrc, GLenum* glDst) {
  if (src == D3DBLEND_BOTHSRCALPHA) {
    *glSrc = GL_SRC_ALPHA;
    *glDst = GL_ONE_MINUS_SRC_ALPHA;
  } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
    *glSrc = GL_ONE_MINUS_SRC_ALPHA;
    *glDst = GL_SRC_ALPHA;
  } else {
    *glSrc = blendFactor(src);
    *glDst = blendFactor(dst);
  }
}

GLenum blendEquation(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    // D3DBLENDOP_ADD and unknown ops add.
    default: return GL_FUNC_ADD;
  }
}

GLint addressMode(DWORD mode, bool mirrorClamp) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // Without mirror-clamp support, MIRRORONCE falls back to plain mirroring; WRAP and unknown
    // modes repeat.
    case D3DTADDRESS_MIRRORONCE: return mirrorClamp ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
  }
}

}  // namespace

void GLDevice::applyRenderTargets() {
  // The draw framebuffer stays bound: copies and presentation rebind it.
  if (!(state_.dirty & kDirtyRenderTargets)) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo_);
  GLenum buffers[kMaxRenderTargets];
  // Every slot is rewritten; an empty one is detached and given GL_NONE, so fragment output i
  // still goes to attachment i of the draw buffer list.
  for (int i = 0; i < kMaxRenderTargets; ++i) {
    Surface9* rt = state_.renderTargets[i];
    if (rt) {
      GpuTexture& t = surfaceTexture(*rt);
      // faceTarget picks the cube face for a cube-map surface, and the surface's own mip level is
      // attached.
      glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, faceTarget(t, rt->face()), t.name,
                             GLint(rt->level()));
      buffers[i] = GL_COLOR_ATTACHMENT0 + i;
    } else {
      glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
      buffers[i] = GL_NONE;
    }
  }
  glDrawBuffers(kMaxRenderTargets, buffers);
  Surface9* ds = state_.depthStencil;
  // Detaching at the combined point clears both depth and stencil, so moving from a stencil format
  // to a depth-only one leaves no old stencil attached.
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  if (ds) {
    GpuTexture& t = surfaceTexture(*ds);
    GLenum attachment = ds->format().stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, t.name, 0);
  }
  state_.dirty &= ~kDirtyRenderTargets;
  state_.dirty |= kDirtyRaster | kDirtyDepthStencil;  // masks and bias depend on the formats
}

void GLDevice::applyViewportAndScissor() {
  if (state_.dirty & kDirtyViewport) {
    const D3DVIEWPORT9& v = state_.viewport;
    glViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
    glDepthRange(v.MinZ, v.MaxZ);
    // Programs under a vertex shader compare this serial to resend their position fixup, which is
    // 1/width and 1/height of the viewport.
    ++viewportSerial_;
  }
  if (state_.dirty & kDirtyScissor) {
    if (state_.renderStates[D3DRS_SCISSORTESTENABLE]) {
      const RECT& r = state_.scissor;
      glEnable(GL_SCISSOR_TEST);
      // An inverted rectangle gives an empty scissor: left 10, right 5 sends width 0.
      glScissor(r.left, r.top, std::max(0, int(r.right - r.left)), std::max(0, int(r.bottom - r.top)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }
  state_.dirty &= ~(kDirtyViewport | kDirtyScissor);
}

void GLDevice::applyBlend() {
  if (!(state_.dirty & kDirtyBlend)) return;
  const DWORD* rs = state_.renderStates;
  if (rs[D3DRS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    GLenum src, dst, srcAlpha, dstAlpha;
    blendFactors(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &src, &dst);
    GLenum op = blendEquation(rs[D3DRS_BLENDOP]), opAlpha = op;
    // Without separate alpha blending, alpha uses the color factors and the color equation.
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
      blendFactors(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &srcAlpha, &dstAlpha);
      opAlpha = blendEquation(rs[D3DRS_BLENDOPALPHA]);
    } else {
      srcAlpha = src;
      dstAlpha = dst;
    }
    glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
    glBlendEquationSeparate(op, opAlpha);
    float c[4];
    colorToFloats(rs[D3DRS_BLENDFACTOR], c);
    // The constant color backs the D3DBLEND_BLENDFACTOR and INVBLENDFACTOR factors.
    glBlendColor(c[0], c[1], c[2], c[3]);
  } else {
    glDisable(GL_BLEND);
  }
  state_.dirty &= ~kDirtyBlend;
}

void GLDevice::applyDepthStencil() {
  if (!(state_.dirty & kDirtyDepthStencil)) return;
  const DWORD* rs = state_.renderStates;
  // Depth testing needs a bound depth-stencil surface; the write mask is set either way.
  bool depth = rs[D3DRS_ZENABLE] != D3DZB_FALSE && state_.depthStencil;
  if (depth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(compareFunc(rs[D3DRS_ZFUNC]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  // Stencil is used only when enabled and the bound surface's format has stencil bits.
  if (rs[D3DRS_STENCILENABLE] && state_.depthStencil && state_.depthStencil->format().stencil) {
    glEnable(GL_STENCIL_TEST);
    // The reference is cut to 8 bits: 0x1ff becomes 0xff.
    GLint ref = GLint(rs[D3DRS_STENCILREF] & 0xff);
    GLuint mask = rs[D3DRS_STENCILMASK];
    // Direct3D's clockwise faces are GL's front faces here.
    glStencilFuncSeparate(GL_FRONT, compareFunc(rs[D3DRS_STENCILFUNC]), ref, mask);
    glStencilOpSeparate(GL_FRONT, stencilOp(rs[D3DRS_STENCILFAIL]), stencilOp(rs[D3DRS_STENCILZFAIL]),
                        stencilOp(rs[D3DRS_STENCILPASS]));
    // Without two-sided mode, back faces repeat the front settings; with it they take the CCW_
    // states.
    bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
    glStencilFuncSeparate(GL_BACK, compareFunc(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]), ref, mask);
    glStencilOpSeparate(GL_BACK, stencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                        stencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                        stencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  state_.dirty &= ~kDirtyDepthStencil;
}

void GLDevice::applyRaster() {
  if (!(state_.dirty & kDirtyRaster)) return;
  const DWORD* rs = state_.renderStates;
  // With y flipped, Direct3D's counter-clockwise faces are GL's clockwise
  // (back) faces.
  switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CCW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    case D3DCULL_CW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    default: glDisable(GL_CULL_FACE); break;
  }
  DWORD fill = rs[D3DRS_FILLMODE];
  glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
  // These render states hold the bits of a float, not an integer.
  float bias = dwordToFloat(rs[D3DRS_DEPTHBIAS]);
  float slope = dwordToFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
  if (bias != 0.0f || slope != 0.0f) {
    // GL counts constant bias in steps of the depth buffer's resolution.
    float steps = state_.depthStencil && state_.depthStencil->format().blockBytes == 2 ? 65535.0f : 16777215.0f;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_POINT);
    // glPolygonOffset takes the slope factor first, then the constant units.
    glPolygonOffset(slope, bias * steps);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_POINT);
  }
  static const D3DRENDERSTATETYPE masks[] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
                                             D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
  for (GLuint i = 0; i < kMaxRenderTargets; ++i) {
    DWORD m = rs[masks[i]];
    Surface9* rt = state_.renderTargets[i];
    // Bits 1, 2 and 4 are red, green and blue; alpha writes are masked off for a bound target
    // whose format has no alpha, and kept when no target is bound.
    bool alpha = (m & D3DCOLORWRITEENABLE_ALPHA) && (!rt || formatHasAlpha(rt->format().format));
    glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, alpha);
  }
  // A point size below 1, including 0, is raised to 1.
  glPointSize(std::max(1.0f, dwordToFloat(rs[D3DRS_POINTSIZE])));
  state_.dirty &= ~kDirtyRaster;
}

void GLDevice::applySamplers() {
  // Visits each dirty slot among the low 16 bits, lowest first: 0b1010 gives slot 1, then slot 3,
  // as each pass clears the lowest set bit.
  uint32_t dirty = state_.dirtySamplers & 0xffff;
  while (dirty) {
    int slot = __builtin_ctz(dirty);
    dirty &= dirty - 1;
    const DWORD* ss = state_.samplerStates[slot];
    GLuint s = samplers_[slot];
    bool mirrorClamp = context_->hasMirrorClamp();
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, addressMode(ss[D3DSAMP_ADDRESSU], mirrorClamp));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, addressMode(ss[D3DSAMP_ADDRESSV], mirrorClamp));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, addressMode(ss[D3DSAMP_ADDRESSW], mirrorClamp));
    // LINEAR and every higher filter, anisotropic included, count as linear.
    bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    GLint minFilter;
    // MIPFILTER picks the mip part of the minifying filter; NONE and unknown values give a filter
    // without mipmaps.
    switch (ss[D3DSAMP_MIPFILTER]) {
      case D3DTEXF_POINT: minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
      case D3DTEXF_LINEAR: minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
      default: minFilter = minLinear ? GL_LINEAR : GL_NEAREST; break;
    }
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
    float border[4];
    colorToFloats(ss[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, border);
    glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, dwordToFloat(ss[D3DSAMP_MIPMAPLODBIAS]));
    // MAXMIPLEVEL is the most detailed level allowed, so it becomes GL's minimum LOD: a value of 2
    // skips levels 0 and 1.
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, float(ss[D3DSAMP_MAXMIPLEVEL]));
    if (context_->hasAnisotropy()) {
      // Anisotropy applies when either filter asks for it, clamped to 1..16; otherwise it is reset
      // to 1.
      bool aniso = ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
      float amount = aniso ? float(std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, 16)) : 1.0f;
      glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
    }
  }
  // Only the low 16 bits are cleared; higher bits are left as they are.
  state_.dirtySamplers &= ~0xffffu;
}

void GLDevice::applyTextures() {
  uint32_t dirty = state_.dirtyTextures & 0xffff;
  while (dirty) {
    int slot = __builtin_ctz(dirty);
    dirty &= dirty - 1;
    const BoundTexture& bound = state_.textures[slot];
    DeviceObject* object = bound.object;
    TextureKind kind = TextureKind::None;
    // An empty slot or a resource of another type leaves kind None and makes no texture binding
    // call.
    if (object) {
      ImageSet* images = nullptr;
      switch (bound.texture->GetType()) {
        case D3DRTYPE_TEXTURE:
          images = &static_cast<Texture9*>(bound.texture)->images();
          kind = TextureKind::Texture2D;
          break;
        case D3DRTYPE_CUBETEXTURE:
          images = &static_cast<CubeTexture9*>(bound.texture)->images();
          kind = TextureKind::Cube;
          break;
        case D3DRTYPE_VOLUMETEXTURE:
          images = &static_cast<VolumeTexture9*>(bound.texture)->images();
          kind = TextureKind::Volume;
          break;
        default: break;
      }
      if (images) {
        // gpuTextureOf makes the GL texture and fills it from the CPU images the first time the
        // object is bound.
        GpuTexture& t = gpuTextureOf(*object, *images, kind, context_);
        glActiveTexture(GL_TEXTURE0 + slot);
        glBindTexture(t.target, t.name);
        // Mipmaps of an auto-generating texture are regenerated here, at bind time, only after it
        // was drawn into.
        if (t.mipsStale && (images->usage() & D3DUSAGE_AUTOGENMIPMAP)) {
          glGenerateMipmap(t.target);
          t.mipsStale = false;
        }
      }
    }
    // The fixed-function key reads these kinds, so only stage slots are recorded; higher sampler
    // slots are skipped.
    if (slot < kMaxTextureStages) stageKinds_[slot] = kind;
  }
  state_.dirtyTextures &= ~0xffffu;
}

}  // namespace qxd3d9
