// Draws of the GL device: state to GL, vertex input, then the draw call.

#include "platform/d3d9/buffers.h"
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/gl_objects.h"
#include "platform/d3d9/shader_blob.h"
#include "platform/d3d9/textures.h"
#include "platform/d3d9/vertex_format.h"

namespace qxd3d9 {

namespace {

struct AttributeFormat {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

AttributeFormat attributeFormat(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_UDEC3: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N: return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE};
    default: return {4, GL_HALF_FLOAT, GL_FALSE};
  }
}

GLenum primitiveMode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

}  // namespace

void GLDevice::applyVertexInput(const DrawCall& draw) {
  bool user = draw.userVertices != nullptr;
  if (!user && !(state_.dirty & kDirtyVertexInput)) return;
  if (user) {
    glBindBuffer(GL_ARRAY_BUFFER, userVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(draw.userVertexCount) * draw.userStride, draw.userVertices,
                 GL_STREAM_DRAW);
  }
  uint32_t enabled = 0;
  for (const D3DVERTEXELEMENT9& e : state_.declaration->elements()) {
    int location = vertexAttributeLocation(e.Usage, e.UsageIndex);
    if (location < 0 || (enabled & (1u << location))) continue;
    GLsizei stride;
    size_t offset;
    if (user) {
      stride = GLsizei(draw.userStride);
      offset = e.Offset;
    } else {
      const StreamBinding& s = state_.streams[e.Stream];
      glBindBuffer(GL_ARRAY_BUFFER, gpuBufferOf(*s.buffer, s.buffer->storage(), context_));
      stride = GLsizei(s.stride);
      offset = size_t(s.offset) + e.Offset;
    }
    AttributeFormat f = attributeFormat(e.Type);
    glVertexAttribPointer(GLuint(location), f.size, f.type, f.normalized, stride,
                          reinterpret_cast<const void*>(offset));
    enabled |= 1u << location;
  }
  uint32_t changed = enabled ^ enabledAttributes_;
  for (GLuint location = 0; location < 16; ++location) {
    if (!(changed & (1u << location))) continue;
    if (enabled & (1u << location))
      glEnableVertexAttribArray(location);
    else
      glDisableVertexAttribArray(location);
  }
  enabledAttributes_ = enabled;
  // A UP draw leaves the stream state dirty (the device clears stream 0).
  state_.dirty &= ~kDirtyVertexInput;
}

HRESULT GLDevice::doDraw(const DrawCall& draw) {
  context_->makeCurrent();
  applyRenderTargets();
  applyViewportAndScissor();
  applyBlend();
  applyDepthStencil();
  applyRaster();
  applySamplers();
  applyTextures();
  if (!applyProgram()) return D3DERR_DRIVERINTERNALERROR;
  applyConstants();
  applyVertexInput(draw);

  GLenum mode = primitiveMode(draw.primitiveType);
  GLsizei count = GLsizei(draw.vertexCount);
  if (!draw.indexed) {
    glDrawArrays(mode, draw.userVertices ? 0 : GLint(draw.startVertex), count);
  } else if (draw.userIndices) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, userIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count) * draw.userIndexSize, draw.userIndices, GL_STREAM_DRAW);
    glDrawElements(mode, count, draw.userIndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
  } else {
    IndexBuffer9& ib = *state_.indices;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpuBufferOf(ib, ib.storage(), context_));
    UINT size = ib.indexSize();
    glDrawElementsBaseVertex(mode, count, size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(size_t(draw.startIndex) * size), draw.baseVertex);
  }
  for (Surface9* rt : state_.renderTargets)
    if (rt && rt->keeper().gpu) static_cast<GpuTexture*>(rt->keeper().gpu.get())->mipsStale = true;
  return D3D_OK;
}

}  // namespace qxd3d9
