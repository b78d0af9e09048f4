#pragma once
// SPIR-V of one effect shader to GLSL 3.30 with SPIRV-Cross: the constant
// block becomes "vec4 qx_vs_c[256]" / "vec4 qx_ps_c[224]", samplers
// "qx_s<unit>", vertex inputs get the layer's attribute locations and
// varyings lose their locations so they link by name.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/d3dx9/effect/fx_compiled_shader.h"

namespace qxfx {

// The names of the constant block members and samplers the shader really
// uses, after the compiler removed dead code.
bool activeResources(const std::vector<uint32_t>& spirv, std::set<std::string>* uniforms, std::set<std::string>* samplers,
                     std::string* error);

bool spirvToGlsl(const std::vector<uint32_t>& spirv, FxCompiledShader* shader, std::string* error);

}  // namespace qxfx
