#pragma once
// The "function" handed to CreateVertexShader / CreatePixelShader. The layer
// runs GLSL, so a shader function is a small header and GLSL 3.30 source:
//
//   DWORD magic    kShaderBlobMagic ('QXGL')
//   DWORD kind     kShaderBlobVertex or kShaderBlobPixel
//   DWORD length   bytes of the source that follows, without padding
//   char  source[length], zero-padded to a multiple of 4 bytes
//
// Conventions the GLSL must follow: vertex shader constants are the uniform
// array "vec4 qx_vs_c[256]", pixel shader constants "vec4 qx_ps_c[224]";
// integer and boolean constants "ivec4 qx_vs_i[16]" / "bool qx_vs_b[16]" (and
// qx_ps_*); samplers are named "qx_s0" ... "qx_s15"; vertex inputs use the
// attribute locations of vertexAttributeLocation() below. The vertex shader
// writes gl_Position as Direct3D's clip position; the layer wraps its main
// to flip y, place pixel centres and map depth for its framebuffers. The GL
// device links a vertex and a pixel shader into a program when both are
// set; with only one of them set, draws use the fixed-function pipeline.

#include <string>
#include <vector>

#include "platform/d3d9/d3d9types.h"

namespace qxd3d9 {

inline constexpr DWORD kShaderBlobMagic = MAKEFOURCC('Q', 'X', 'G', 'L');
inline constexpr DWORD kShaderBlobVertex = 0;
inline constexpr DWORD kShaderBlobPixel = 1;
inline constexpr DWORD kShaderBlobMaxSource = 1u << 20;

// Wraps GLSL source as a shader function.
std::vector<DWORD> makeShaderBlob(DWORD kind, const std::string& glsl);
// Reads a shader function; false when it is not a blob of that kind.
bool readShaderBlob(const DWORD* function, DWORD kind, std::string* glsl, UINT* blobBytes);

// Vertex attribute locations by declaration usage: position 0, blend
// weights 1, blend indices 2, normal 3, point size 4, colour 0/1 5/6,
// texture coordinates 0-7 7-14, tangent 15. Other usages get -1.
int vertexAttributeLocation(BYTE usage, BYTE usageIndex);

}  // namespace qxd3d9
