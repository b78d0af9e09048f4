#pragma once
// Source rewrites for Direct3D 9 HLSL that glslang's front end does not
// take: a cast of a vector to an array in an initialiser,
//   float w[4] = (float[4])v;   becomes   float w[4] = { (v)[0], (v)[1], (v)[2], (v)[3] };

#include <string>
#include <string_view>

namespace qxfx {

std::string rewriteArrayCasts(std::string_view code);

}  // namespace qxfx
