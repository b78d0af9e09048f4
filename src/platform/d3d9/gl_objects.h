#pragma once
// GL textures and buffers behind the layer's objects, made on first use and
// refreshed from the CPU side after writes.

#include <memory>

#include <epoxy/gl.h>

#include "platform/d3d9/device_object.h"
#include "platform/d3d9/ffp_key.h"
#include "platform/d3d9/gl_context.h"

namespace qxd3d9 {

class ImageSet;
class BufferStorage;

struct GpuTexture final : GpuObject {
  GpuTexture(std::shared_ptr<GLContext> ctx, GLenum target, TextureKind kind);
  ~GpuTexture() override;
  std::shared_ptr<GLContext> context;
  GLuint name = 0;
  GLenum target;
  TextureKind kind;
  bool mipsStale = false;  // mip-generating render target drawn into since the last generation
};

struct GpuBuffer final : GpuObject {
  explicit GpuBuffer(std::shared_ptr<GLContext> ctx);
  ~GpuBuffer() override;
  std::shared_ptr<GLContext> context;
  GLuint name = 0;
};

// The GL texture of a texture or standalone surface, made (and filled from
// the CPU images) on first use.
GpuTexture& gpuTextureOf(DeviceObject& owner, ImageSet& images, TextureKind kind,
                         const std::shared_ptr<GLContext>& context);
// Sends one face/level of the CPU images to the GL texture.
void uploadImage(GpuTexture& texture, ImageSet& images, UINT face, UINT level);
// Makes the CPU copy of one face/level current from the GL texture.
void downloadImage(GpuTexture& texture, ImageSet& images, UINT face, UINT level);

// The GL buffer of a vertex or index buffer, made on first use.
GLuint gpuBufferOf(DeviceObject& owner, const BufferStorage& storage, const std::shared_ptr<GLContext>& context);

// GL texture target of one face of a texture kind.
GLenum faceTarget(const GpuTexture& texture, UINT face);

}  // namespace qxd3d9
