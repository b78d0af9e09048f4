#include "platform/d3d9/gl_uniform_ring.h"

#include <cstring>

namespace qxd3d9 {

void UniformRing::create(GLsizeiptr size) {
  size_ = size;
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment_);
  if (alignment_ <= 0) alignment_ = 256;
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
  glBufferData(GL_UNIFORM_BUFFER, size_, nullptr, GL_STREAM_DRAW);
}

void UniformRing::destroy() {
  glDeleteBuffers(1, &buffer_);
  buffer_ = 0;
}

void UniformRing::push(GLuint binding, const void* data, GLsizeiptr bytes) {
  glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
  GLsizeiptr start = (offset_ + alignment_ - 1) / alignment_ * alignment_;
  if (start + bytes > size_) {
    glBufferData(GL_UNIFORM_BUFFER, size_, nullptr, GL_STREAM_DRAW);
    start = 0;
  }
  void* target = glMapBufferRange(GL_UNIFORM_BUFFER, start, bytes,
                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (target) {
    std::memcpy(target, data, size_t(bytes));
    glUnmapBuffer(GL_UNIFORM_BUFFER);
  } else {
    glBufferSubData(GL_UNIFORM_BUFFER, start, bytes, data);
  }
  glBindBufferRange(GL_UNIFORM_BUFFER, binding, buffer_, start, bytes);
  offset_ = start + bytes;
}

}  // namespace qxd3d9
