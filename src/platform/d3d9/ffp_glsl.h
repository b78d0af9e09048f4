#pragma once
// GLSL 3.30 source of the fixed-function vertex and fragment programs for a
// key. `nativeDepth` is false when the GL lacks clip control, so clip z is
// remapped from Direct3D's [0, 1] to GL's [-1, 1] in the vertex shader.
// For a half key (kFixedVertexHalf / kFixedPixelHalf) only that stage's
// source is used; varyings are named as shader_interface.h describes, so
// the half links with an application's shader for the other stage.

#include <string>

#include "platform/d3d9/ffp_key.h"

namespace qxd3d9 {

std::string fixedFunctionVertexGlsl(const FixedFunctionKey& key, bool nativeDepth);
std::string fixedFunctionFragmentGlsl(const FixedFunctionKey& key);

}  // namespace qxd3d9
