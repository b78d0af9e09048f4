// Shader functions compiled on their own (texture shaders, vertex and pixel
// functions) through the on-disk shader cache: a stored result is used
// without running the compiler and gives the same code, a damaged entry is
// compiled again and rewritten, failures are never stored, and
// D3DXCompileShader keeps its results in the user's cache folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/d3dx9/effect/d3dx9shader.h"
#include "platform/d3dx9/effect/fx_shader_cache.h"
#include "platform/d3dx9/effect/fx_texture_shader_compile.h"

using namespace qxfx;

namespace {

namespace fs = std::filesystem;

const char* kPlasma = "float4 tint = {0.25, 0.5, 0.75, 1};\n"
                      "float2 scale = {3, 5};\n"
                      "float4 plasma(float2 p : POSITION, float2 texel : PSIZE) : COLOR\n"
                      "{\n"
                      "    float v = sin(p.x * scale.x) + cos(p.y * scale.y) + texel.x;\n"
                      "    return tint * (0.5 + 0.5 * sin(v));\n"
                      "}\n";

class ShaderFunctionCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("qx_tx_cache_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<fs::path> entries() const
    {
        std::vector<fs::path> found;
        if (!fs::exists(folder)) return found;
        for (const auto& e : fs::directory_iterator(folder)) found.push_back(e.path());
        return found;
    }

    fs::path folder;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void expectSameCode(const TextureShaderCode& a, const TextureShaderCode& b, bool sameGlsl = true)
{
    if (sameGlsl) {
        EXPECT_EQ(a.glsl, b.glsl);
    }
    EXPECT_EQ(a.frameRegisters, b.frameRegisters);
    ASSERT_EQ(a.constants.size(), b.constants.size());
    for (size_t i = 0; i < a.constants.size(); ++i) {
        const TxConstant& x = a.constants[i];
        const TxConstant& y = b.constants[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.base, y.base);
        EXPECT_EQ(x.typeClass, y.typeClass);
        EXPECT_EQ(x.rows, y.rows);
        EXPECT_EQ(x.columns, y.columns);
        EXPECT_EQ(x.firstRegister, y.firstRegister);
        EXPECT_EQ(x.registerCount, y.registerCount);
        EXPECT_EQ(x.initial, y.initial);
    }
}

TEST_F(ShaderFunctionCache, TextureShaderComesFromTheCacheWithoutTheCompiler)
{
    TxCompileResult direct = compileTextureShaderFunction(kPlasma, {}, "plasma");
    ASSERT_TRUE(direct.ok) << direct.error;
    ASSERT_EQ(direct.code.constants.size(), 2u);

    FxShaderCache cache(folder);
    TxCompileResult first = compileTextureShaderFunction(kPlasma, {}, "plasma", &cache);
    ASSERT_TRUE(first.ok) << first.error;
    expectSameCode(first.code, direct.code);
    ASSERT_EQ(entries().size(), 1u);
    const fs::path file = entries().front();
    EXPECT_EQ(file.extension(), ".qxfx");

    // Plant a recognisable shader under the same key: a second compile
    // answers with it, so the compiler did not run; the constants still
    // come from the source.
    std::string key;
    FxCompiledShader stored;
    ASSERT_TRUE(decodeCompiledShader(readFile(file), &key, &stored));
    EXPECT_EQ(key, file.stem().string());
    stored.glsl = "// planted";
    writeFile(file, encodeCompiledShader(key, stored));
    TxCompileResult hit = compileTextureShaderFunction(kPlasma, {}, "plasma", &cache);
    ASSERT_TRUE(hit.ok) << hit.error;
    EXPECT_EQ(hit.code.glsl, "// planted");
    expectSameCode(hit.code, direct.code, false);

    // A damaged entry is ignored: the shader is compiled again and the
    // entry rewritten.
    std::string bytes = readFile(file);
    writeFile(file, bytes.substr(0, bytes.size() / 2));
    TxCompileResult again = compileTextureShaderFunction(kPlasma, {}, "plasma", &cache);
    ASSERT_TRUE(again.ok) << again.error;
    expectSameCode(again.code, direct.code);
    FxCompiledShader reloaded;
    ASSERT_TRUE(cache.load(key, &reloaded));
    EXPECT_EQ(reloaded.glsl, direct.code.glsl);

}

// A macro that changes the code, another function of the same source or an
// edited source each get an entry of their own, with their own code.
TEST_F(ShaderFunctionCache, EveryInputOfTheCompileIsPartOfTheKey)
{
    const std::string source = "#ifndef K\n#define K 1\n#endif\n"
                               "float4 f(float2 p : POSITION) : COLOR { return float4(p, K, 1); }\n"
                               "float4 g(float2 p : POSITION) : COLOR { return float4(p.yx, K, 1); }\n";
    struct Variant {
        std::string source;
        std::vector<FxMacro> macros;
        const char* function;
    };
    const Variant variants[] = {
        {source, {}, "f"},
        {source, {{"K", "0.5"}}, "f"},
        {source, {}, "g"},
        {source + "\n", {}, "f"},
    };
    FxShaderCache cache(folder);
    std::vector<std::string> direct;
    for (const Variant& v : variants) {
        TxCompileResult r = compileTextureShaderFunction(v.source, v.macros, v.function);
        ASSERT_TRUE(r.ok) << r.error;
        direct.push_back(r.code.glsl);
    }
    for (int run = 0; run < 2; ++run) {
        for (size_t i = 0; i < std::size(variants); ++i) {
            const Variant& v = variants[i];
            TxCompileResult r = compileTextureShaderFunction(v.source, v.macros, v.function, &cache);
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.code.glsl, direct[i]) << i;
        }
        EXPECT_EQ(entries().size(), std::size(variants));
    }
}

// Each failure gives the same message with the cache as without it, twice
// over, and a shader that does not compile leaves nothing in the cache.
TEST_F(ShaderFunctionCache, FailuresAreTheSameAndNotStored)
{
    struct Case {
        const char* name;
        const char* source;
        const char* function;
        bool compiles;  // the compiler accepts it; the check after it refuses
    };
    const Case cases[] = {
        {"type error", "float4 f(float2 p : POSITION) : COLOR { return undefinedThing(p); }\n", "f", false},
        {"missing function", kPlasma, "nothing", false},
        {"samples a texture",
         "sampler2D s;\nfloat4 f(float2 p : POSITION) : COLOR { return tex2D(s, p); }\n", "f", true},
    };
    FxShaderCache cache(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        TxCompileResult direct = compileTextureShaderFunction(c.source, {}, c.function);
        ASSERT_FALSE(direct.ok);
        EXPECT_FALSE(direct.error.empty());
        for (int run = 0; run < 2; ++run) {
            TxCompileResult cached = compileTextureShaderFunction(c.source, {}, c.function, &cache);
            EXPECT_FALSE(cached.ok);
            EXPECT_EQ(cached.error, direct.error);
        }
        EXPECT_EQ(entries().size(), c.compiles ? 1u : 0u);
    }
}

TEST_F(ShaderFunctionCache, VertexAndPixelFunctionsComeFromTheCache)
{
    const char* source = "float4x4 m;\nsampler2D s;\n"
                         "float4 vs(float4 p : POSITION) : POSITION { return mul(p, m); }\n"
                         "float4 ps(float2 uv : TEXCOORD0) : COLOR { return tex2D(s, uv); }\n";
    FxShaderCache cache(folder);
    for (auto [function, profile] : {std::pair{"vs", "vs_2_0"}, std::pair{"ps", "ps_2_0"}}) {
        SCOPED_TRACE(function);
        ShaderFunctionResult direct = compileShaderFunction(source, {}, function, profile);
        ASSERT_TRUE(direct.ok) << direct.error;
        for (int run = 0; run < 2; ++run) {
            ShaderFunctionResult cached = compileShaderFunction(source, {}, function, profile, &cache);
            ASSERT_TRUE(cached.ok) << cached.error;
            EXPECT_EQ(cached.shader.stage, direct.shader.stage);
            EXPECT_EQ(cached.shader.glsl, direct.shader.glsl);
            ASSERT_EQ(cached.shader.uniforms.size(), direct.shader.uniforms.size());
            ASSERT_EQ(cached.shader.samplers.size(), direct.shader.samplers.size());
            for (size_t i = 0; i < direct.shader.uniforms.size(); ++i)
                EXPECT_EQ(cached.shader.uniforms[i].firstRegister, direct.shader.uniforms[i].firstRegister);
            for (size_t i = 0; i < direct.shader.samplers.size(); ++i)
                EXPECT_EQ(cached.shader.samplers[i].unit, direct.shader.samplers[i].unit);
        }
    }
    EXPECT_EQ(entries().size(), 2u);
}

// D3DXCompileShader keeps what it compiles in $XDG_CACHE_HOME/qx/effects,
// and a second call gives the same code buffer.
TEST_F(ShaderFunctionCache, D3DXCompileShaderUsesTheUserCache)
{
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string previous = old ? old : "";
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    const std::string source = kPlasma;
    std::vector<std::string> buffers;
    for (int run = 0; run < 2; ++run) {
        ID3DXBuffer* code = nullptr;
        HRESULT hr = D3DXCompileShader(source.c_str(), UINT(source.size()), nullptr, nullptr, "plasma", "tx_1_0", 0, &code,
                                       nullptr, nullptr);
        EXPECT_EQ(hr, D3D_OK);
        if (code) {
            buffers.emplace_back(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
            code->Release();
        }
    }
    if (old) setenv("XDG_CACHE_HOME", previous.c_str(), 1); else unsetenv("XDG_CACHE_HOME");
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(buffers[0], buffers[1]);
    ASSERT_TRUE(fs::exists(folder / "qx" / "effects"));
    size_t stored = 0;
    for (const auto& e : fs::directory_iterator(folder / "qx" / "effects")) stored += e.path().extension() == ".qxfx";
    EXPECT_EQ(stored, 1u);
}

}  // namespace
