#pragma once
// Builds the HLSL translation unit for one compiled shader of an effect:
// the file's structs, static globals and functions as written; its
// parameters as constants at the registers this shader assigns them (in
// declaration order of the parameters it uses, as the D3DX compiler does);
// samplers at their units; and an entry point "qx_main" that calls the
// shader's entry with its uniform arguments bound and turns Direct3D 9
// semantics into what glslang's HLSL front end expects (SV_Position,
// SV_Target n, SV_IsFrontFace; vec4 varyings named by semantic).

#include <set>
#include <string>

#include "platform/d3dx9/effect/fx_compiled_shader.h"
#include "platform/d3dx9/effect/fx_error.h"
#include "platform/d3dx9/effect/fx_model.h"

namespace qxfx {

inline constexpr int kVertexConstantRegisters = 256;
inline constexpr int kPixelConstantRegisters = 224;
inline constexpr int kSamplerUnits = 16;

struct FxHlslUnit {
    std::string text;
    std::vector<FxUniformBinding> uniforms;
    std::vector<FxSamplerBinding> samplers;
    std::vector<FxInterfaceVariable> inputs;
    std::vector<FxInterfaceVariable> outputs;
};

// `onlyThese`, when given, further limits the parameters that get registers
// or units (to those a first compile found live after dead code removal).
bool buildHlslUnit(const FxEffect& effect, const FxCompileCall& call, FxShaderStage stage, FxHlslUnit* unit, FxError* error,
                   const std::set<std::string>* onlyThese = nullptr);

// Constant registers a value of this type takes (arrays included).
int constantRegisterCount(const FxEffect& effect, const FxType& type);

}  // namespace qxfx
