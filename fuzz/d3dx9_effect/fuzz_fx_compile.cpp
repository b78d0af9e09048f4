// Effect text through the whole shader compiler (our unit builder, glslang's
// HLSL front end, SPIRV-Cross): every shader compiles or fails with a message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/d3dx9/effect/fx_effect_compiler.h"
#include "platform/d3dx9/effect/fx_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;  // keeps each run short
    qxfx::FxParseResult parsed = qxfx::parseEffectSource(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok) return 0;
    qxfx::FxEffectCompileResult r = qxfx::compileEffectShaders(parsed.effect);
    if (!r.ok && r.error.message.empty()) __builtin_trap();
    return 0;
}
