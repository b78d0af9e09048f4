// Effect text through the whole shader compiler (our unit builder, glslang's
// HLSL front end, SPIRV-Cross): every shader compiles or fails with a message.
//
// glslang runs in the compiler's child process, as in the player, so that
// its crashes stay there; a child's coverage dies with it. Our own stages are
// therefore also run here, in this process: the HLSL unit of every compile
// call for both stages (with the array-cast rewrite and the scope check), and
// the cached path: each effect is compiled through a cache folder of this
// process, so that a second compile of it is served from the cache without a
// child, and must give the same shaders as the first. The child's answer
// is also encoded and decoded here: it must come back the same, and a
// successful one cut short must not decode.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/d3dx9/effect/fx_compile_answer.h"
#include "platform/d3dx9/effect/fx_effect_compiler.h"
#include "platform/d3dx9/effect/fx_hlsl_scope_check.h"
#include "platform/d3dx9/effect/fx_hlsl_unit.h"
#include "platform/d3dx9/effect/fx_parser.h"
#include "platform/d3dx9/effect/fx_shader_cache.h"
#include "scratch_folder.h"

namespace {

// Builds the unit of one compile call for a stage; a refusal comes with a
// message. A unit limited to some of its parameters binds no others.
void buildUnits(const qxfx::FxEffect& effect, const qxfx::FxCompileCall& call, qxfx::FxShaderStage stage)
{
    qxfx::FxHlslUnit unit;
    qxfx::FxError error;
    if (!qxfx::buildHlslUnit(effect, call, stage, &unit, &error)) {
        if (error.message.empty()) __builtin_trap();
        return;
    }
    if (!qxfx::checkRedeclarations(unit.text, &error) && error.message.empty()) __builtin_trap();
    // As the compiler does when dead code removal leaves some bound
    // parameters unused: keep all but the first.
    std::set<std::string> live;
    for (const qxfx::FxUniformBinding& u : unit.uniforms) live.insert(u.name);
    for (const qxfx::FxSamplerBinding& s : unit.samplers) live.insert(s.name);
    if (live.empty()) return;
    live.erase(unit.uniforms.empty() ? unit.samplers.front().name : unit.uniforms.front().name);
    qxfx::FxHlslUnit limited;
    if (!qxfx::buildHlslUnit(effect, call, stage, &limited, &error, &live)) {
        if (error.message.empty()) __builtin_trap();
        return;
    }
    for (const qxfx::FxUniformBinding& u : limited.uniforms) if (!live.count(u.name)) __builtin_trap();
    for (const qxfx::FxSamplerBinding& s : limited.samplers) if (!live.count(s.name)) __builtin_trap();
}

void buildAllUnits(const qxfx::FxEffect& effect)
{
    auto both = [&](const qxfx::FxCompileCall& call) {
        if (call.entry.empty()) return;
        buildUnits(effect, call, qxfx::FxShaderStage::Vertex);
        buildUnits(effect, call, qxfx::FxShaderStage::Pixel);
    };
    for (const qxfx::FxParameter& p : effect.parameters) {
        for (const qxfx::FxCompileCall& c : p.shaders) both(c);
    }
    for (const qxfx::FxTechnique& t : effect.techniques) {
        for (const qxfx::FxPass& pass : t.passes) {
            for (const qxfx::FxStateAssignment& s : pass.states) {
                if (s.kind == qxfx::FxStateAssignment::Kind::Compile) both(s.compile);
            }
        }
    }
}

bool sameShaders(const qxfx::FxCompiledEffect& a, const qxfx::FxCompiledEffect& b)
{
    if (a.shaders.size() != b.shaders.size() || a.parameterShaders != b.parameterShaders || a.passes.size() != b.passes.size()) return false;
    for (size_t i = 0; i < a.shaders.size(); ++i) {
        if (qxfx::encodeCompiledShader("", a.shaders[i]) != qxfx::encodeCompiledShader("", b.shaders[i])) return false;
    }
    for (size_t t = 0; t < a.passes.size(); ++t) {
        if (a.passes[t].size() != b.passes[t].size()) return false;
        for (size_t p = 0; p < a.passes[t].size(); ++p) {
            if (a.passes[t][p].vertexShader != b.passes[t][p].vertexShader || a.passes[t][p].pixelShader != b.passes[t][p].pixelShader) return false;
        }
    }
    return true;
}

void checkAnswer(const qxfx::FxEffectCompileResult& r)
{
    const std::string bytes = qxfx::encodeCompileAnswer(r);
    qxfx::FxEffectCompileResult back;
    if (!qxfx::decodeCompileAnswer(bytes, &back) || back.ok != r.ok) __builtin_trap();
    if (!r.ok) {
        if (back.error.message != r.error.message || back.error.line != r.error.line) __builtin_trap();
        return;
    }
    if (!sameShaders(r.compiled, back.compiled)) __builtin_trap();
    for (size_t cut : {size_t(0), size_t(1), size_t(5), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        qxfx::FxEffectCompileResult partial;
        if (qxfx::decodeCompileAnswer(std::string_view(bytes).substr(0, cut), &partial)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;  // keeps each run short
    static const ScratchFolder folder("qx-fuzz-fx");
    qxfx::FxParseResult parsed = qxfx::parseEffectSource(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok) return 0;
    buildAllUnits(parsed.effect);
    const qxfx::FxShaderCache cache(folder.path);
    qxfx::FxEffectCompileResult r = qxfx::compileEffectShaders(parsed.effect, &cache);
    if (!r.ok && r.error.message.empty()) __builtin_trap();
    checkAnswer(r);
    if (r.ok) {
        qxfx::FxEffectCompileResult again = qxfx::compileEffectShaders(parsed.effect, &cache);
        if (!again.ok || !sameShaders(r.compiled, again.compiled)) __builtin_trap();
    }
    folder.empty();
    return 0;
}
