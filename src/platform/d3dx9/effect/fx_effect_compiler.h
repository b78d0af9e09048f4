#pragma once
// Compiles every shader an effect names, once per distinct compile
// expression: those of the passes' VertexShader/PixelShader states and the
// elements of shader parameters (VertexShader vs[4] = { compile ... }).
// As with D3DX, one shader that does not compile fails the whole effect.
// The compiler runs in a child process (unless every shader is in the disk
// cache), so that a crash inside glslang fails the effect with a message.

#include <vector>

#include "platform/d3dx9/effect/fx_compiled_shader.h"
#include "platform/d3dx9/effect/fx_error.h"
#include "platform/d3dx9/effect/fx_model.h"
#include "platform/d3dx9/effect/fx_shader_cache.h"

namespace qxfx {

// Indices into FxCompiledEffect::shaders; -1 when the pass sets no shader
// of that kind, sets NULL, or picks one from a shader parameter at run time
// (then the state's `parameter` names it; see parameterShaders).
struct FxPassShaders {
    int vertexShader = -1;
    int pixelShader = -1;
};

struct FxCompiledEffect {
    std::vector<FxCompiledShader> shaders;
    std::vector<std::vector<FxPassShaders>> passes;  // [technique][pass]
    std::vector<std::vector<int>> parameterShaders;  // [parameter][element], -1 for NULL; empty for other parameters
};

struct FxEffectCompileResult {
    bool ok = false;
    FxCompiledEffect compiled;
    FxError error;
};

// `cache` may be null (no disk cache).
FxEffectCompileResult compileEffectShaders(const FxEffect& effect, const FxShaderCache* cache = nullptr);

}  // namespace qxfx
