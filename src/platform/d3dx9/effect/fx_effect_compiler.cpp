#include "platform/d3dx9/effect/fx_effect_compiler.h"

#include <cstdint>
#include <map>
#include <string_view>

#include "platform/d3dx9/effect/fx_byte_stream.h"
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

// The result as bytes, to come back from the child process.
std::string encodeResult(const FxEffectCompileResult& r)
{
    ByteWriter w;
    w.out.assign(1, r.ok ? '1' : '0');
    if (!r.ok) {
        w.u32(static_cast<uint32_t>(r.error.line));
        w.out += r.error.message;
        return w.out;
    }
    w.u32(static_cast<uint32_t>(r.compiled.shaders.size()));
    for (const FxCompiledShader& s : r.compiled.shaders) w.str(encodeCompiledShader("", s));
    w.u32(static_cast<uint32_t>(r.compiled.passes.size()));
    for (const std::vector<FxPassShaders>& t : r.compiled.passes) {
        w.u32(static_cast<uint32_t>(t.size()));
        for (const FxPassShaders& p : t) {
            w.u32(static_cast<uint32_t>(p.vertexShader));
            w.u32(static_cast<uint32_t>(p.pixelShader));
        }
    }
    w.u32(static_cast<uint32_t>(r.compiled.parameterShaders.size()));
    for (const std::vector<int>& p : r.compiled.parameterShaders) {
        w.u32(static_cast<uint32_t>(p.size()));
        for (int i : p) w.u32(static_cast<uint32_t>(i));
    }
    return w.out;
}

bool decodeResult(const std::string& bytes, FxEffectCompileResult* r)
{
    if (bytes.empty()) return false;
    ByteReader in(std::string_view(bytes).substr(1));
    if (bytes[0] == '0') {
        uint32_t line = 0;
        if (!in.u32(&line)) return false;
        r->ok = false;
        r->error = FxError{static_cast<int>(line), std::string(in.rest())};
        return true;
    }
    uint32_t n = 0;
    if (bytes[0] != '1' || !in.u32(&n)) return false;
    FxCompiledEffect& c = r->compiled;
    c.shaders.resize(n);
    for (FxCompiledShader& s : c.shaders) {
        uint32_t size = 0;
        std::string_view chunk;
        std::string key;
        if (!in.u32(&size) || !in.take(size, &chunk) || !decodeCompiledShader(chunk, &key, &s)) return false;
    }
    if (!in.u32(&n)) return false;
    c.passes.resize(n);
    for (std::vector<FxPassShaders>& t : c.passes) {
        if (!in.u32(&n)) return false;
        t.resize(n);
        for (FxPassShaders& p : t) if (!in.i32(&p.vertexShader) || !in.i32(&p.pixelShader)) return false;
    }
    if (!in.u32(&n)) return false;
    c.parameterShaders.resize(n);
    for (std::vector<int>& p : c.parameterShaders) {
        if (!in.u32(&n)) return false;
        p.resize(n);
        for (int& i : p) if (!in.i32(&i)) return false;
    }
    r->ok = in.atEnd();
    return r->ok;
}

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
    if (!runIsolated([&]() { return encodeResult(EffectCompiler(effect, cache).run()); }, &bytes, &error)) {
        r.error.message = error;
        return r;
    }
    if (!decodeResult(bytes, &r)) {
        r = FxEffectCompileResult();
        r.error.message = "the shader compiler's answer was cut short";
    }
    return r;
}

}  // namespace qxfx
