#pragma once
// The OpenGL device. Every render target, the back buffer included, is a GL
// texture attached to a framebuffer object, stored top row first: clip-space
// y is flipped when drawing (which turns Direct3D's clockwise front faces
// into GL's counter-clockwise ones) and Present flips once more into the
// window. State reaches GL at draw time, group by group, from the dirty bits
// of the shared device; fixed-function work runs in generated programs.

#include <memory>

#include <epoxy/gl.h>

#include "platform/d3d9/device_base.h"
#include "platform/d3d9/ffp_blocks.h"
#include "platform/d3d9/ffp_key.h"
#include "platform/d3d9/gl_context.h"
#include "platform/d3d9/gl_programs.h"
#include "platform/d3d9/gl_uniform_ring.h"

namespace qxd3d9 {

struct GpuTexture;

// Creates the GL device for IDirect3D9::CreateDevice (see d3d9.h for the
// window hook).
HRESULT createGLDevice(IDirect3D9* parent, const D3DDEVICE_CREATION_PARAMETERS& creation,
                       D3DPRESENT_PARAMETERS* presentation, IDirect3DDevice9** device);

class GLDevice final : public DeviceBase {
 public:
  GLDevice(IDirect3D9* parent, const D3DDEVICE_CREATION_PARAMETERS& creation,
           const D3DPRESENT_PARAMETERS& presentation, std::shared_ptr<GLContext> context);
  ~GLDevice() override;

  HRESULT readBackBuffer(std::vector<BYTE>* rgba, UINT* width, UINT* height) override;
  void onImageWritten(DeviceObject& owner, ImageSet& images, UINT face, UINT level) override;
  void onGenerateMips(DeviceObject& owner, ImageSet& images) override;
  void onImageRead(DeviceObject& owner, ImageSet& images, UINT face, UINT level) override;
  void onBufferWritten(DeviceObject& owner, const BufferStorage& storage, UINT offset, UINT size) override;

  // Linked programs in the cache (for tests: a shader's programs go with it).
  size_t programCount() const { return programs_ ? programs_->programCount() : 0; }

 protected:
  HRESULT doClear(const std::vector<RECT>& rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT doDraw(const DrawCall& draw) override;
  HRESULT doStretchRect(Surface9& source, const RECT& sourceRect, Surface9& dest, const RECT& destRect,
                        D3DTEXTUREFILTERTYPE filter) override;
  HRESULT doColorFill(Surface9& surface, const RECT& rect, D3DCOLOR color) override;
  HRESULT doReadImage(Surface9& surface) override;
  HRESULT doPresent() override;
  void onReset() override;
  HRESULT prepareShader(DeviceObject& shader, const ShaderData& data) override;

 private:
  void createGLObjects();
  void applyWindowMode();
  GpuTexture& surfaceTexture(Surface9& surface);

  // Draw-time state application (gl_state_apply.cpp).
  void applyRenderTargets();
  void applyViewportAndScissor();
  void applyBlend();
  void applyDepthStencil();
  void applyRaster();
  void applySamplers();
  void applyTextures();
  // Program selection and uniforms (gl_program_apply.cpp).
  bool applyProgram();
  void applyConstants();
  void applyShaderUniforms(GLProgram& p);
  void applyVertexInput(const DrawCall& draw);

  std::shared_ptr<GLContext> context_;
  std::shared_ptr<ProgramCache> programs_;  // shared with the shader objects' GPU parts
  GLuint drawFbo_ = 0, readFbo_ = 0, copyFbo_ = 0;
  GLuint vao_ = 0;
  GLuint userVertexBuffer_ = 0, userIndexBuffer_ = 0;
  UniformRing uniforms_;
  GLuint samplers_[16] = {};
  GLuint currentProgram_ = 0;
  GLProgram* program_ = nullptr;       // the current program
  uint64_t programGeneration_ = 0;     // the cache's generation when program_ was found
  uint64_t transformSerial_ = 1;       // bumped when the transforms change
  uint64_t viewportSerial_ = 1;        // bumped when the viewport changes
  uint64_t clipSerial_ = 1;            // bumped when the clip planes change
  uint32_t enabledAttributes_ = 0;
  TextureKind stageKinds_[kMaxTextureStages] = {};
  // What the current fixed-function program reads of the transform block.
  int worldMatrices_ = 1;
  bool needsNormals_ = false;
  TransformBlock transformBlock_{};
  FixedBlock fixedBlock_{};
};

}  // namespace qxd3d9
