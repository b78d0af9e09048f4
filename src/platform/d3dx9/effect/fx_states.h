#pragma once
// Names of the state assignments an effect may make: in a pass (render,
// texture stage, sampler, shader, light, material and transform states)
// and in a sampler_state block. Effect state names ignore case.

#include <string_view>

namespace qxfx {

// The canonical spelling of a pass state, or nullptr when there is none.
const char* findPassState(std::string_view name);
// The canonical spelling of a sampler_state state, or nullptr.
const char* findSamplerState(std::string_view name);

// Shader profiles accepted in compile expressions.
bool isVertexProfile(std::string_view profile);
bool isPixelProfile(std::string_view profile);

}  // namespace qxfx
