#pragma once
// How each supported Direct3D format is stored in OpenGL: internal format,
// upload format and type, and the swizzle that makes sampling return what
// Direct3D returns (L8 as (l, l, l, 1), A8 as (0, 0, 0, a), missing
// channels of float formats as 1, X8 alpha as 1).

#include <epoxy/gl.h>

#include "platform/d3d9/d3d9types.h"

namespace qxd3d9 {

struct GLFormat {
  GLenum internalFormat;
  GLenum format;  // 0 for compressed formats
  GLenum type;
  GLint swizzle[4];
  bool compressed;
};

// Null for formats without a GL counterpart.
const GLFormat* glFormatOf(D3DFORMAT format);

}  // namespace qxd3d9
