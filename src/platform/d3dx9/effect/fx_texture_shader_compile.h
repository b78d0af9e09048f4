#pragma once
// Compiles shader functions of an effect-language source on their own, as
// D3DXCompileShader does: a texture-shader function ("tx_1_0") into a
// texture shader code buffer, or a vertex or pixel function into one
// compiled shader. The compiler runs in a child process, so a crash inside
// it becomes an error message. Given a cache, a shader compiled before is
// taken from it and the compiler does not run; failures are not stored.

#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx9/effect/fx_compiled_shader.h"
#include "platform/d3dx9/effect/fx_preprocessor.h"
#include "platform/d3dx9/effect/fx_texture_shader_code.h"

namespace qxfx {

class FxShaderCache;

struct TxCompileResult {
    bool ok = false;
    TextureShaderCode code;
    std::string error;  // "line N: message" as the compiler reports it
};

// `function`: float4 f(float2|float3 texCoord : POSITION, float2|float3
// texelSize : PSIZE) : COLOR (either parameter may be left out), reading
// globals as constants; textures cannot be sampled.
TxCompileResult compileTextureShaderFunction(std::string_view source, const std::vector<FxMacro>& macros,
                                             const std::string& function, const FxShaderCache* cache = nullptr);

struct ShaderFunctionResult {
    bool ok = false;
    FxCompiledShader shader;
    std::string error;
};

// A vertex or pixel shader profile (vs_*, ps_*) and its entry function.
ShaderFunctionResult compileShaderFunction(std::string_view source, const std::vector<FxMacro>& macros,
                                           const std::string& function, const std::string& profile,
                                           const FxShaderCache* cache = nullptr);

}  // namespace qxfx
