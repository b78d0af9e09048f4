#pragma once
// The "function" handed to CreateVertexShader / CreatePixelShader. The layer
// runs GLSL, so a shader function is a small header, GLSL 3.30 source and a
// constant table (all DWORDs little-endian, strings zero-padded to a
// multiple of 4 bytes):
//
//   DWORD magic         kShaderBlobMagic ('QXG2')
//   DWORD kind          kShaderBlobVertex or kShaderBlobPixel
//   DWORD totalBytes    the whole blob, this header included
//   DWORD flags         kShaderBlobModel3: a pixel shader of the ps_3_0
//                       class, which applies fog itself
//   DWORD sourceBytes   then char source[sourceBytes], padded
//   DWORD constantCount then constantCount records of
//     DWORD registerSet    ShaderRegisterSet
//     DWORD firstRegister  (for samplers: the first sampler unit)
//     DWORD registerCount
//     DWORD nameBytes      then char name[nameBytes], padded
//
// The older form (kShaderBlobMagicV1 'QXGL', kind, source length, padded
// source; no flags, no table) is still read.
//
// Conventions the GLSL follows (see shader_interface.h for the varyings
// that link a vertex half to a pixel half): vertex shader constants are the
// uniform array "vec4 qx_vs_c[256]", pixel shader constants "vec4
// qx_ps_c[224]"; integer and boolean constants "ivec4 qx_vs_i[16]" / "bool
// qx_vs_b[16]" (and qx_ps_*); samplers are named "qx_s0" ... "qx_s15";
// vertex inputs use the attribute locations of vertexAttributeLocation()
// below. The vertex shader writes gl_Position as Direct3D's clip position.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9types.h"

namespace qxd3d9 {

inline constexpr DWORD kShaderBlobMagic = MAKEFOURCC('Q', 'X', 'G', '2');
inline constexpr DWORD kShaderBlobMagicV1 = MAKEFOURCC('Q', 'X', 'G', 'L');
inline constexpr DWORD kShaderBlobVertex = 0;
inline constexpr DWORD kShaderBlobPixel = 1;
inline constexpr DWORD kShaderBlobModel3 = 1u << 0;
inline constexpr DWORD kShaderBlobMaxSource = 1u << 20;
inline constexpr DWORD kShaderBlobMaxBytes = 4u << 20;
inline constexpr DWORD kShaderBlobMaxConstants = 4096;
inline constexpr DWORD kShaderBlobMaxName = 255;

enum class ShaderRegisterSet : DWORD { Float4 = 0, Int4 = 1, Bool = 2, Sampler = 3 };

// One entry of a constant table: a named parameter and the registers (or
// sampler units) it occupies.
struct ShaderConstant {
  std::string name;
  ShaderRegisterSet registerSet = ShaderRegisterSet::Float4;
  UINT firstRegister = 0;
  UINT registerCount = 1;

  bool operator==(const ShaderConstant&) const = default;
};

struct ShaderBlob {
  DWORD kind = kShaderBlobVertex;
  DWORD flags = 0;
  std::string glsl;
  std::vector<ShaderConstant> constants;
  UINT bytes = 0;  // the whole blob
};

// Wraps GLSL source and its constant table as a shader function.
std::vector<DWORD> makeShaderBlob(DWORD kind, const std::string& glsl,
                                  const std::vector<ShaderConstant>& constants = {}, DWORD flags = 0);

// Parses a shader function of at most `available` bytes (either form).
// False, with a reason in *error, when it is malformed: truncated, sizes or
// counts past the end or past the limits above, registers outside the
// register files, unknown kinds, sets or flags.
bool parseShaderBlob(const void* data, size_t available, ShaderBlob* blob, std::string* error);

// The size a shader function claims in its header (0 when the header is not
// a shader blob's), for callers that only have a pointer, as
// CreateVertexShader does; at most kShaderBlobMaxBytes.
UINT shaderBlobSize(const DWORD* function);

// The constant table of a shader function, e.g. the bytes GetFunction
// returns; empty for blobs of the older form. False when the blob is
// malformed.
bool readShaderConstantTable(const void* function, size_t bytes, std::vector<ShaderConstant>* table);

// Registers of each set (a table's ranges must lie inside them).
UINT shaderRegisterLimit(DWORD kind, ShaderRegisterSet set);

// Vertex attribute locations by declaration usage: position 0, blend
// weights 1, blend indices 2, normal 3, point size 4, colour 0/1 5/6,
// texture coordinates 0-7 7-14, tangent 15. Other usages get -1.
int vertexAttributeLocation(BYTE usage, BYTE usageIndex);

}  // namespace qxd3d9
