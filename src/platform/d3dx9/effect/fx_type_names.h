#pragma once
// The effect language's built-in type names: scalars, vectors (float4),
// matrices (float4x3), strings, textures, samplers and shaders.

#include <string>

#include "platform/d3dx9/effect/fx_model.h"

namespace qxfx {

// Fills *type for a built-in type name; false when the name is not one.
bool builtinType(const std::string& name, FxType* type);

}  // namespace qxfx
