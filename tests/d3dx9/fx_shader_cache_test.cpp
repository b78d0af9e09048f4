// The on-disk cache of compiled effect shaders: keys, the file format and
// its checks, and the cache folder in use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/d3dx9/effect/fx_parser.h"
#include "platform/d3dx9/effect/fx_shader_cache.h"

using namespace qxfx;

namespace {

// VS takes a uniform k, which the pass sets to 2, so the vertex call's arguments are {"2"}. The
// tests vary that list to change the key.
const char* kEffect = R"(
float4x4 g_m;
sampler2D g_s;
struct VS_OUT { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VS_OUT VS(float4 p : POSITION, float2 uv : TEXCOORD0, uniform float k) { VS_OUT o; o.pos = mul(p, g_m) * k; o.uv = uv; return o; }
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(g_s, uv); }
technique T { pass P { VertexShader = compile vs_2_0 VS(2); PixelShader = compile ps_2_0 PS(); } }
)";

// Each test gets a freshly parsed effect and a cache folder named by process id, removed both
// before and after the test. This keeps runs in separate processes from sharing entries.
class FxShaderCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FxParseResult r = parseEffectSource(kEffect);
        ASSERT_TRUE(r.ok) << r.error.format();
        effect = r.effect;
        folder = std::filesystem::temp_directory_path() / ("qx_fx_cache_test_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The first state of pass P is the vertex shader compile.
    const FxCompileCall& vsCall() const { return effect.techniques[0].passes[0].states[0].compile; }

    FxEffect effect;
    std::filesystem::path folder;
};

// Compares every field of two compiled shaders, including each uniform, sampler, input and output,
// so a round trip must keep all of them.
void expectSameShader(const FxCompiledShader& a, const FxCompiledShader& b)
{
    EXPECT_EQ(a.stage, b.stage);
    EXPECT_EQ(a.profile, b.profile);
    EXPECT_EQ(a.entry, b.entry);
    EXPECT_EQ(a.arguments, b.arguments);
    EXPECT_EQ(a.glsl, b.glsl);
    ASSERT_EQ(a.uniforms.size(), b.uniforms.size());
    for (size_t i = 0; i < a.uniforms.size(); ++i) {
        EXPECT_EQ(a.uniforms[i].name, b.uniforms[i].name);
        EXPECT_EQ(a.uniforms[i].parameterIndex, b.uniforms[i].parameterIndex);
        EXPECT_EQ(a.uniforms[i].firstRegister, b.uniforms[i].firstRegister);
        EXPECT_EQ(a.uniforms[i].registerCount, b.uniforms[i].registerCount);
    }
    ASSERT_EQ(a.samplers.size(), b.samplers.size());
    for (size_t i = 0; i < a.samplers.size(); ++i) {
        EXPECT_EQ(a.samplers[i].name, b.samplers[i].name);
        EXPECT_EQ(a.samplers[i].unit, b.samplers[i].unit);
        EXPECT_EQ(a.samplers[i].type, b.samplers[i].type);
    }
    // Inputs and outputs are checked by the same loop, through pairs of pointers.
    for (auto [x, y] : {std::pair{&a.inputs, &b.inputs}, std::pair{&a.outputs, &b.outputs}}) {
        ASSERT_EQ(x->size(), y->size());
        for (size_t i = 0; i < x->size(); ++i) {
            EXPECT_EQ((*x)[i].semantic, (*y)[i].semantic);
            EXPECT_EQ((*x)[i].semanticIndex, (*y)[i].semanticIndex);
            EXPECT_EQ((*x)[i].usage, (*y)[i].usage);
            EXPECT_EQ((*x)[i].location, (*y)[i].location);
            EXPECT_EQ((*x)[i].glslName, (*y)[i].glslName);
        }
    }
}

TEST_F(FxShaderCacheTest, KeysChangeWithEveryInput)
{
    // The key is 32 characters long and is the same each time for the same inputs.
    std::string base = shaderCacheKey(effect, vsCall());
    EXPECT_EQ(base.size(), 32u);
    EXPECT_EQ(shaderCacheKey(effect, vsCall()), base);
    FxCompileCall call = vsCall();
    call.profile = "vs_3_0";
    EXPECT_NE(shaderCacheKey(effect, call), base);
    call = vsCall();
    call.arguments = {"3"};
    EXPECT_NE(shaderCacheKey(effect, call), base);
    call = vsCall();
    // Two arguments where one is empty must give a different key from one argument, so the
    // argument boundaries affect the key, not only the joined text.
    call.arguments = {"2", ""};  // not the same as one argument "2"
    EXPECT_NE(shaderCacheKey(effect, call), base);
    call = vsCall();
    call.entry = "PS";
    EXPECT_NE(shaderCacheKey(effect, call), base);
    // A single trailing space outside any function changes the key, so the whole source feeds into
    // it.
    FxEffect edited = effect;
    edited.source += " ";
    EXPECT_NE(shaderCacheKey(edited, vsCall()), base);
}

TEST_F(FxShaderCacheTest, EncodingRoundTripsAndRejectsDamage)
{
    // Both states of the pass are compile expressions, so both the vertex shader and the pixel
    // shader are round-tripped.
    for (const FxStateAssignment& state : effect.techniques[0].passes[0].states) {
        FxShaderResult compiled = compileEffectShader(effect, state.compile);
        ASSERT_TRUE(compiled.ok) << compiled.error.format();
        // The key is stored inside the encoded bytes and is returned by decoding.
        std::string bytes = encodeCompiledShader("key", compiled.shader);
        std::string key;
        FxCompiledShader decoded;
        ASSERT_TRUE(decodeCompiledShader(bytes, &key, &decoded));
        EXPECT_EQ(key, "key");
        expectSameShader(decoded, compiled.shader);

        // Every truncation, a trailing byte and a bad magic fail cleanly.
        for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(decodeCompiledShader(bytes.substr(0, n), &key, &decoded)) << n;
        EXPECT_FALSE(decodeCompiledShader(bytes + "x", &key, &decoded));
        std::string badMagic = bytes;
        badMagic[0] = 'X';
        EXPECT_FALSE(decodeCompiledShader(badMagic, &key, &decoded));
        // A string length far past the end.
        std::string huge = bytes;
        huge[8] = huge[9] = huge[10] = '\xff';
        EXPECT_FALSE(decodeCompiledShader(huge, &key, &decoded));
    }
}

TEST_F(FxShaderCacheTest, StoresLoadsAndReplacesDamagedFiles)
{
    // The cache writes into the fixture's temp folder.
    FxShaderCache cache(folder);
    std::string key = shaderCacheKey(effect, vsCall());
    FxShaderResult first = compileEffectShaderCached(effect, vsCall(), cache);
    ASSERT_TRUE(first.ok) << first.error.format();
    // Each entry is one file, named by its key with the .qxfx extension.
    std::filesystem::path file = folder / (key + ".qxfx");
    ASSERT_TRUE(std::filesystem::exists(file));

    // A hit comes from the file: plant a recognisable entry under the key.
    FxCompiledShader planted = first.shader;
    planted.glsl = "// planted";
    ASSERT_TRUE(cache.store(key, planted));
    FxShaderResult hit = compileEffectShaderCached(effect, vsCall(), cache);
    ASSERT_TRUE(hit.ok);
    EXPECT_EQ(hit.shader.glsl, "// planted");

    // A damaged file is compiled again and rewritten.
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << "QXFXSH01 broken"; }
    FxShaderResult again = compileEffectShaderCached(effect, vsCall(), cache);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.shader.glsl, first.shader.glsl);
    FxCompiledShader reloaded;
    ASSERT_TRUE(cache.load(key, &reloaded));
    expectSameShader(reloaded, first.shader);

    // An entry stored under another key does not answer for this one.
    std::filesystem::copy_file(file, folder / "00000000000000000000000000000000.qxfx");
    EXPECT_FALSE(cache.load("00000000000000000000000000000000", &reloaded));

    // No temporary files are left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) EXPECT_EQ(entry.path().extension(), ".qxfx");
    // A disabled cache stores nothing.
    EXPECT_FALSE(FxShaderCache({}).store(key, first.shader));
}

TEST(FxShaderCacheFolder, FollowsXdgCacheHomeThenHome)
{
    // Both variables are saved first, because the test changes the process environment and must
    // restore it at the end.
    std::string oldXdg = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CACHE_HOME", "/tmp/xdg", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(FxShaderCache::defaultFolder(), std::filesystem::path("/tmp/xdg/qx/effects"));
    // An empty XDG_CACHE_HOME counts as unset, so the folder falls back to .cache under HOME.
    setenv("XDG_CACHE_HOME", "", 1);
    EXPECT_EQ(FxShaderCache::defaultFolder(), std::filesystem::path("/home/someone/.cache/qx/effects"));
    unsetenv("HOME");
    // With neither variable usable the folder is empty, which, as the disabled-cache check shows,
    // means nothing is stored.
    EXPECT_TRUE(FxShaderCache::defaultFolder().empty());
    // HOME is restored only if it had a value, and otherwise it stays unset.
    if (oldXdg.empty()) unsetenv("XDG_CACHE_HOME"); else setenv("XDG_CACHE_HOME", oldXdg.c_str(), 1);
    if (!oldHome.empty()) setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
