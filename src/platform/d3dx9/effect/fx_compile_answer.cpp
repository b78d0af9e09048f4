#include "platform/d3dx9/effect/fx_compile_answer.h"

#include <cstdint>

#include "platform/d3dx9/effect/fx_byte_stream.h"
#include "platform/d3dx9/effect/fx_shader_cache.h"

namespace qxfx {

std::string encodeCompileAnswer(const FxEffectCompileResult& r)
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

bool decodeCompileAnswer(std::string_view bytes, FxEffectCompileResult* r)
{
    if (bytes.empty()) return false;
    ByteReader in(bytes.substr(1));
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

}  // namespace qxfx
