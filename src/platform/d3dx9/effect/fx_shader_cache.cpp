#include "platform/d3dx9/effect/fx_shader_cache.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/d3dx9/effect/fx_byte_stream.h"

namespace qxfx {

namespace {

constexpr char kMagic[8] = {'Q', 'X', 'F', 'X', 'S', 'H', '0', '1'};
constexpr uint32_t kMaxString = 16u << 20;
constexpr uint32_t kMaxCount = 4096;

struct Hasher {
    uint64_t a = 0xcbf29ce484222325ull;  // FNV-1a, two seeds
    uint64_t b = 0x84222325cbf29ce4ull;
    void add(std::string_view s)
    {
        for (unsigned char c : s) {
            a = (a ^ c) * 0x100000001b3ull;
            b = (b ^ c) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
        }
        // A separator, so that ("ab","c") and ("a","bc") differ.
        a = (a ^ 0xff) * 0x100000001b3ull;
        b = (b ^ 0xfe) * 0x100000001b3ull;
        uint64_t n = s.size();
        for (int i = 0; i < 8; ++i) a = (a ^ ((n >> (8 * i)) & 0xff)) * 0x100000001b3ull;
    }
};

void putVariable(ByteWriter& w, const FxInterfaceVariable& v)
{
    w.str(v.semantic);
    w.i32(v.semanticIndex);
    w.i32(v.usage);
    w.i32(v.location);
    w.str(v.glslName);
}

bool readString(ByteReader& r, std::string* s) { return r.str(s, kMaxString); }
bool readCount(ByteReader& r, uint32_t* n) { return r.u32(n) && *n <= kMaxCount; }

bool readVariable(ByteReader& r, FxInterfaceVariable* v)
{
    return readString(r, &v->semantic) && r.i32(&v->semanticIndex) && r.i32(&v->usage) && r.i32(&v->location) &&
           readString(r, &v->glslName);
}

bool readMagic(ByteReader& r)
{
    std::string_view magic;
    return r.take(sizeof kMagic, &magic) && std::memcmp(magic.data(), kMagic, sizeof kMagic) == 0;
}

std::string hex(uint64_t v)
{
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

}  // namespace

std::string shaderCacheKey(const FxEffect& effect, const FxCompileCall& call)
{
    Hasher h;
    h.add(kFxCompilerVersion);
    h.add(effect.source);
    h.add(call.profile);
    h.add(call.entry);
    for (const std::string& a : call.arguments) h.add(a);
    return hex(h.a) + hex(h.b);
}

std::string encodeCompiledShader(const std::string& key, const FxCompiledShader& s)
{
    ByteWriter w;
    w.out.append(kMagic, sizeof kMagic);
    w.str(key);
    w.u32(s.stage == FxShaderStage::Vertex ? 0 : 1);
    w.str(s.profile);
    w.str(s.entry);
    w.u32(static_cast<uint32_t>(s.arguments.size()));
    for (const std::string& a : s.arguments) w.str(a);
    w.str(s.glsl);
    w.u32(static_cast<uint32_t>(s.uniforms.size()));
    for (const FxUniformBinding& u : s.uniforms) { w.str(u.name); w.i32(u.parameterIndex); w.i32(u.firstRegister); w.i32(u.registerCount); }
    w.u32(static_cast<uint32_t>(s.samplers.size()));
    for (const FxSamplerBinding& b : s.samplers) { w.str(b.name); w.i32(b.parameterIndex); w.i32(b.unit); w.i32(static_cast<int>(b.type)); }
    w.u32(static_cast<uint32_t>(s.inputs.size()));
    for (const FxInterfaceVariable& v : s.inputs) putVariable(w, v);
    w.u32(static_cast<uint32_t>(s.outputs.size()));
    for (const FxInterfaceVariable& v : s.outputs) putVariable(w, v);
    return w.out;
}

bool decodeCompiledShader(std::string_view bytes, std::string* key, FxCompiledShader* shader)
{
    ByteReader r(bytes);
    FxCompiledShader s;
    uint32_t stage = 0, n = 0;
    if (!readMagic(r) || !readString(r, key) || !r.u32(&stage) || stage > 1 || !readString(r, &s.profile) || !readString(r, &s.entry)) return false;
    s.stage = stage == 0 ? FxShaderStage::Vertex : FxShaderStage::Pixel;
    if (!readCount(r, &n)) return false;
    s.arguments.resize(n);
    for (std::string& a : s.arguments) if (!readString(r, &a)) return false;
    if (!readString(r, &s.glsl) || !readCount(r, &n)) return false;
    s.uniforms.resize(n);
    for (FxUniformBinding& u : s.uniforms) {
        if (!readString(r, &u.name) || !r.i32(&u.parameterIndex) || !r.i32(&u.firstRegister) || !r.i32(&u.registerCount)) return false;
    }
    if (!readCount(r, &n)) return false;
    s.samplers.resize(n);
    for (FxSamplerBinding& b : s.samplers) {
        int type = 0;
        if (!readString(r, &b.name) || !r.i32(&b.parameterIndex) || !r.i32(&b.unit) || !r.i32(&type)) return false;
        if (type < static_cast<int>(FxBaseType::Sampler) || type > static_cast<int>(FxBaseType::SamplerCube)) return false;
        b.type = static_cast<FxBaseType>(type);
    }
    if (!readCount(r, &n)) return false;
    s.inputs.resize(n);
    for (FxInterfaceVariable& v : s.inputs) if (!readVariable(r, &v)) return false;
    if (!readCount(r, &n)) return false;
    s.outputs.resize(n);
    for (FxInterfaceVariable& v : s.outputs) if (!readVariable(r, &v)) return false;
    if (!r.atEnd()) return false;
    *shader = std::move(s);
    return true;
}

std::filesystem::path FxShaderCache::defaultFolder()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "qx" / "effects";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".cache" / "qx" / "effects";
    return {};
}

bool FxShaderCache::load(const std::string& key, FxCompiledShader* shader) const
{
    if (folder_.empty()) return false;
    std::ifstream in(folder_ / (key + ".qxfx"), std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string stored;
    FxCompiledShader s;
    if (!decodeCompiledShader(bytes.str(), &stored, &s) || stored != key) return false;
    *shader = std::move(s);
    return true;
}

bool FxShaderCache::store(const std::string& key, const FxCompiledShader& shader) const
{
    if (folder_.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return false;
    std::filesystem::path final = folder_ / (key + ".qxfx");
    std::filesystem::path temp = folder_ / (key + ".tmp" + std::to_string(static_cast<long>(getpid())));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        std::string bytes = encodeCompiledShader(key, shader);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, final, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

FxShaderResult compileEffectShaderCached(const FxEffect& effect, const FxCompileCall& call, const FxShaderCache& cache)
{
    std::string key = shaderCacheKey(effect, call);
    FxShaderResult r;
    if (cache.load(key, &r.shader)) {
        r.ok = true;
        return r;
    }
    r = compileEffectShader(effect, call);
    if (r.ok) cache.store(key, r.shader);
    return r;
}

}  // namespace qxfx
