#pragma once
// Uniform block data written into fresh space of a large ring buffer on
// every change, so that a draw never waits for earlier draws that still
// read the previous values. When the ring is full its storage is replaced
// (orphaned) and writing starts again at the front.

#include <epoxy/gl.h>

namespace qxd3d9 {

class UniformRing {
 public:
  void create(GLsizeiptr size);
  void destroy();
  // Copies the block into the ring and binds it to the uniform binding.
  void push(GLuint binding, const void* data, GLsizeiptr bytes);

 private:
  GLuint buffer_ = 0;
  GLsizeiptr size_ = 0;
  GLsizeiptr offset_ = 0;
  GLint alignment_ = 256;
};

}  // namespace qxd3d9
