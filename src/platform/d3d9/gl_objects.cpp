#include "platform/d3d9/gl_objects.h"

#include "platform/d3d9/buffers.h"
#include "platform/d3d9/gl_formats.h"
#include "platform/d3d9/image_set.h"

namespace qxd3d9 {

GpuTexture::GpuTexture(std::shared_ptr<GLContext> ctx, GLenum t, TextureKind k)
    : context(std::move(ctx)), target(t), kind(k) {
  glGenTextures(1, &name);
}

GpuTexture::~GpuTexture() {
  context->makeCurrent();
  glDeleteTextures(1, &name);
}

GpuBuffer::GpuBuffer(std::shared_ptr<GLContext> ctx) : context(std::move(ctx)) { glGenBuffers(1, &name); }

GpuBuffer::~GpuBuffer() {
  context->makeCurrent();
  glDeleteBuffers(1, &name);
}

GLenum faceTarget(const GpuTexture& texture, UINT face) {
  return texture.kind == TextureKind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : texture.target;
}

namespace {

void specifyImage(GpuTexture& texture, ImageSet& images, UINT face, UINT level, bool withData) {
  const GLFormat* gl = glFormatOf(images.format().format);
  ImageLevel& img = images.image(face, level);
  GLenum target = faceTarget(texture, face);
  const void* data = withData ? img.data() : nullptr;
  if (gl->compressed) {
    GLsizei size = GLsizei(img.byteSize());
    if (texture.kind == TextureKind::Volume)
      glCompressedTexImage3D(target, GLint(level), gl->internalFormat, GLsizei(img.width), GLsizei(img.height),
                             GLsizei(img.depth), 0, size, img.data());
    else
      glCompressedTexImage2D(target, GLint(level), gl->internalFormat, GLsizei(img.width), GLsizei(img.height), 0,
                             size, img.data());
    return;
  }
  if (texture.kind == TextureKind::Volume)
    glTexImage3D(target, GLint(level), GLint(gl->internalFormat), GLsizei(img.width), GLsizei(img.height),
                 GLsizei(img.depth), 0, gl->format, gl->type, data);
  else
    glTexImage2D(target, GLint(level), GLint(gl->internalFormat), GLsizei(img.width), GLsizei(img.height), 0,
                 gl->format, gl->type, data);
}

}  // namespace

GpuTexture& gpuTextureOf(DeviceObject& owner, ImageSet& images, TextureKind kind,
                         const std::shared_ptr<GLContext>& context) {
  if (auto* existing = static_cast<GpuTexture*>(owner.gpu.get())) return *existing;
  GLenum target = kind == TextureKind::Cube ? GL_TEXTURE_CUBE_MAP
                  : kind == TextureKind::Volume ? GL_TEXTURE_3D
                                                : GL_TEXTURE_2D;
  auto texture = std::make_unique<GpuTexture>(context, target, kind);
  const GLFormat* gl = glFormatOf(images.format().format);
  glActiveTexture(GL_TEXTURE0 + 31);  // a unit the stages never use
  glBindTexture(target, texture->name);
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(images.levelCount() - 1));
  glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, gl->swizzle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  bool gpuOnly = images.usage() & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL);
  for (UINT f = 0; f < images.faceCount(); ++f)
    for (UINT l = 0; l < images.levelCount(); ++l)
      specifyImage(*texture, images, f, l, !gpuOnly && !images.image(f, l).bytes.empty());
  GpuTexture& result = *texture;
  owner.gpu = std::move(texture);
  return result;
}

void uploadImage(GpuTexture& texture, ImageSet& images, UINT face, UINT level) {
  glActiveTexture(GL_TEXTURE0 + 31);
  glBindTexture(texture.target, texture.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  specifyImage(texture, images, face, level, true);
}

void downloadImage(GpuTexture& texture, ImageSet& images, UINT face, UINT level) {
  const GLFormat* gl = glFormatOf(images.format().format);
  if (gl->compressed || texture.kind == TextureKind::Volume) return;
  ImageLevel& img = images.image(face, level);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, faceTarget(texture, face), texture.name,
                         GLint(level));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, GLsizei(img.width), GLsizei(img.height), gl->format, gl->type, img.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
  glDeleteFramebuffers(1, &fbo);
}

GLuint gpuBufferOf(DeviceObject& owner, const BufferStorage& storage, const std::shared_ptr<GLContext>& context) {
  if (auto* existing = static_cast<GpuBuffer*>(owner.gpu.get())) return existing->name;
  auto buffer = std::make_unique<GpuBuffer>(context);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
  glBufferData(GL_COPY_WRITE_BUFFER, storage.length(), storage.data(), GL_DYNAMIC_DRAW);
  GLuint name = buffer->name;
  owner.gpu = std::move(buffer);
  return name;
}

}  // namespace qxd3d9
