#pragma once
// Text fixes on the GLSL SPIRV-Cross writes. A dynamically indexed constant
// array element comes out as  c[index * stride + offset]; with an unsigned
// index (HLSL indexing by a float converts to uint) GLSL 3.30 refuses the
// uint * int arithmetic, so the index is wrapped in int().

#include <string>

namespace qxfx {

std::string castFlattenedIndices(const std::string& glsl, const std::string& arrayName);

}  // namespace qxfx
