#include "platform/d3dx9/effect/fx_effect_compiler.h"

#include <cstdint>
#include <map>
#include <string_view>

#include "platform/d3dx9/effect/fx_compile_answer.h"
#include "platform/d3dx9/effect/fx_isolated_run.h"
#include "platform/d3dx9/effect/fx_shader_compiler.h"

namespace qxfx {

namespace {

class EffectCompiler {
public:
    EffectCompiler(const FxEffect& e, const FxShaderCache* c) : effect_(e), cache_(c) {}

    FxEffectCompileResult run()
    {
        FxEffectCompileResult r;
        FxCompiledEffect& out = r.compiled;
        out.parameterShaders.resize(effect_.parameters.size());
        for (size_t p = 0; p < effect_.parameters.size(); ++p) {
            for (const FxCompileCall& call : effect_.parameters[p].shaders) {
                int index = -1;
                if (!call.entry.empty() && !compile(call, &out, &index, &r.error)) return r;
                out.parameterShaders[p].push_back(index);
            }
        }
        for (const FxTechnique& t : effect_.techniques) {
            std::vector<FxPassShaders>& passes = out.passes.emplace_back();
            for (const FxPass& pass : t.passes) {
                FxPassShaders& shaders = passes.emplace_back();
                for (const FxStateAssignment& s : pass.states) {
                    if (s.kind != FxStateAssignment::Kind::Compile) continue;
                    int index = -1;
                    if (!compile(s.compile, &out, &index, &r.error)) {
                        r.error.message = "technique " + t.name + ", pass " + pass.name + ": " + r.error.message;
                        return r;
                    }
                    if (s.name == std::string("VertexShader")) shaders.vertexShader = index;
                    else shaders.pixelShader = index;
                }
            }
        }
        r.ok = true;
        return r;
    }

private:
    const FxEffect& effect_;
    const FxShaderCache* cache_;
    std::map<std::string, int> known_;  // compile expression -> shader index

    bool compile(const FxCompileCall& call, FxCompiledEffect* out, int* index, FxError* error)
    {
        std::string key = call.profile + '\n' + call.entry;
        for (const std::string& a : call.arguments) key += '\n' + a;
        auto it = known_.find(key);
        if (it != known_.end()) {
            *index = it->second;
            return true;
        }
        FxShaderResult r = cache_ ? compileEffectShaderCached(effect_, call, *cache_) : compileEffectShader(effect_, call);
        if (!r.ok) {
            *error = r.error;
            return false;
        }
        *index = static_cast<int>(out->shaders.size());
        out->shaders.push_back(std::move(r.shader));
        known_[key] = *index;
        return true;
    }
};

bool allCached(const FxEffect& effect, const FxShaderCache& cache)
{
    auto cached = [&](const FxCompileCall& call) {
        FxCompiledShader ignored;
        return call.entry.empty() || cache.load(shaderCacheKey(effect, call), &ignored);
    };
    for (const FxParameter& p : effect.parameters) {
        for (const FxCompileCall& c : p.shaders) if (!cached(c)) return false;
    }
    for (const FxTechnique& t : effect.techniques) {
        for (const FxPass& p : t.passes) {
            for (const FxStateAssignment& s : p.states) {
                if (s.kind == FxStateAssignment::Kind::Compile && !cached(s.compile)) return false;
            }
        }
    }
    return true;
}

}  // namespace

FxEffectCompileResult compileEffectShaders(const FxEffect& effect, const FxShaderCache* cache)
{
    if (cache && allCached(effect, *cache)) return EffectCompiler(effect, cache).run();
    // The compiler runs in a child process: a crash inside it fails this
    // effect with a message instead of ending the program.
    prepareShaderCompiler();
    std::string bytes, error;
    FxEffectCompileResult r;
    if (!runIsolated([&]() { return encodeCompileAnswer(EffectCompiler(effect, cache).run()); }, &bytes, &error)) {
        r.error.message = error;
        return r;
    }
    if (!decodeCompileAnswer(bytes, &r)) {
        r = FxEffectCompileResult();
        r.error.message = "the shader compiler's answer was cut short";
    }
    return r;
}

}  // namespace qxfx
