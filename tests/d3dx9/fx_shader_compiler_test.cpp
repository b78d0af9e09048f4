// The effect shader compiler: register and sampler assignment as the D3DX
// compiler makes it, uniform arguments bound at compile time, semantics
// mapped to the layer's names, and messages for shaders that cannot build.
#include <gtest/gtest.h>

#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/shader_blob.h"
#include "platform/d3dx9/effect/fx_glsl_fixups.h"
#include "platform/d3dx9/effect/fx_hlsl_rewrite.h"
#include "platform/d3dx9/effect/fx_parser.h"
#include "platform/d3dx9/effect/fx_semantics.h"
#include "platform/d3dx9/effect/fx_shader_compiler.h"

using namespace qxfx;

namespace {

const char* kEffect = R"(
float4 g_unused;                         // never read by the shaders below
float4x4 g_worldViewProj : WORLDVIEWPROJECTION;
row_major float4x3 g_bones[2];
float3x4 g_columns;                      // column_major by default: 4 registers
float g_scale = 2;
int g_count = 2;
bool g_flag = true;
float4 g_fixed : register(c40);
texture2D g_diffuseTexture;
textureCUBE g_envTexture;
sampler g_env = sampler_state { Texture = <g_envTexture>; };
sampler g_diffuse = sampler_state { Texture = <g_diffuseTexture>; MinFilter = Linear; };
sampler2D g_pinned : register(s5);

struct VS_IN { float4 pos : POSITION; float3 normal : NORMAL; float2 uv : TEXCOORD0; float4 colour : COLOR1; };
struct VS_OUT { float4 pos : POSITION; float2 uv : TEXCOORD0; float3 normal : TEXCOORD3; float4 colour : COLOR0; };

VS_OUT VS(VS_IN i, uniform float amount)
{
    VS_OUT o;
    float3 p = mul(i.pos, g_bones[g_count - 1]) + mul(g_columns, i.pos).xyz;
    o.pos = mul(float4(p, 1), g_worldViewProj) * g_scale * amount;
    o.uv = i.uv + g_fixed.xy;
    o.normal = i.normal;
    o.colour = g_flag ? i.colour : 0;
    return o;
}

float4 PS(float2 uv : TEXCOORD0, float3 n : TEXCOORD3, float4 c : COLOR0, float face : VFACE, float2 pixel : VPOS,
          uniform bool useEnv) : COLOR1
{
    float4 r = tex2D(g_diffuse, uv) * c + tex2D(g_pinned, pixel / 64) * face;
    if (useEnv) r += texCUBE(g_env, n);
    return r;
}

void PSTwo(float2 uv : TEXCOORD0, out float4 a : COLOR0, out float4 b : COLOR1, out float depth : DEPTH)
{
    a = tex2D(g_diffuse, uv);
    b = 1 - a * g_scale;
    depth = 0.5;
}

technique T
{
    pass P0 { VertexShader = compile vs_2_0 VS(1.5); PixelShader = compile ps_3_0 PS(true); }
    pass P1 { VertexShader = compile vs_1_1 VS(0.5); PixelShader = compile ps_2_0 PS(false); }
    pass P2 { PixelShader = compile ps_2_b PSTwo(); }
}
)";

FxEffect parsed()
{
    FxParseResult r = parseEffectSource(kEffect);
    EXPECT_TRUE(r.ok) << r.error.format();
    return r.effect;
}

const FxCompileCall& call(const FxEffect& e, size_t pass, size_t state)
{
    return e.techniques.at(0).passes.at(pass).states.at(state).compile;
}

FxCompiledShader compiled(const FxEffect& e, size_t pass, size_t state)
{
    FxShaderResult r = compileEffectShader(e, call(e, pass, state));
    EXPECT_TRUE(r.ok) << r.error.format() << "\n" << r.shader.hlsl;
    return r.shader;
}

TEST(FxShaderCompiler, AssignsRegistersToUsedParametersInDeclarationOrder)
{
    FxEffect e = parsed();
    FxCompiledShader vs = compiled(e, 0, 0);
    struct Expected {
        const char* name;
        int first;
        int count;
    };
    // g_unused takes none; matrices take a register per column (column_major)
    // or per row (row_major); arrays multiply; register(c40) stays put.
    const Expected expected[] = {
        {"g_worldViewProj", 0, 4}, {"g_bones", 4, 8}, {"g_columns", 12, 4}, {"g_scale", 16, 1},
        {"g_count", 17, 1},        {"g_flag", 18, 1}, {"g_fixed", 40, 1},
    };
    ASSERT_EQ(vs.uniforms.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(vs.uniforms[i].name, expected[i].name);
        EXPECT_EQ(vs.uniforms[i].firstRegister, expected[i].first) << expected[i].name;
        EXPECT_EQ(vs.uniforms[i].registerCount, expected[i].count) << expected[i].name;
        EXPECT_EQ(e.parameters.at(static_cast<size_t>(vs.uniforms[i].parameterIndex)).name, expected[i].name);
    }
    EXPECT_NE(vs.glsl.find("uniform vec4 qx_vs_c[256];"), std::string::npos) << vs.glsl;
    // The shader reads the registers assigned: g_fixed at 40, the bones at 4..
    EXPECT_NE(vs.glsl.find("qx_vs_c[40]"), std::string::npos) << vs.glsl;
    EXPECT_TRUE(vs.samplers.empty());
}

TEST(FxShaderCompiler, AssignsSamplerUnitsAndTypes)
{
    FxEffect e = parsed();
    FxCompiledShader ps = compiled(e, 0, 1);  // PS(true) samples all three
    ASSERT_EQ(ps.samplers.size(), 3u);
    // g_pinned keeps s5; the others take the free units in declaration order.
    EXPECT_EQ(ps.samplers[0].name, "g_env");
    EXPECT_EQ(ps.samplers[0].unit, 0);
    EXPECT_EQ(ps.samplers[0].type, FxBaseType::SamplerCube);  // from its texture's type
    EXPECT_EQ(ps.samplers[1].name, "g_diffuse");
    EXPECT_EQ(ps.samplers[1].unit, 1);
    EXPECT_EQ(ps.samplers[1].type, FxBaseType::Sampler2D);
    EXPECT_EQ(ps.samplers[2].name, "g_pinned");
    EXPECT_EQ(ps.samplers[2].unit, 5);
    EXPECT_NE(ps.glsl.find("uniform samplerCube qx_s0;"), std::string::npos) << ps.glsl;
    EXPECT_NE(ps.glsl.find("uniform sampler2D qx_s1;"), std::string::npos) << ps.glsl;
    EXPECT_NE(ps.glsl.find("uniform sampler2D qx_s5;"), std::string::npos) << ps.glsl;
}

TEST(FxShaderCompiler, BindsUniformArgumentsAtCompileTime)
{
    FxEffect e = parsed();
    FxCompiledShader withEnv = compiled(e, 0, 1);
    FxCompiledShader withoutEnv = compiled(e, 1, 1);
    // useEnv=false removes the cube map lookup and its sampler; the units of
    // the others are assigned without it, as the D3DX compiler does.
    ASSERT_EQ(withoutEnv.samplers.size(), 2u);
    EXPECT_EQ(withoutEnv.samplers[0].name, "g_diffuse");
    EXPECT_EQ(withoutEnv.samplers[0].unit, 0);
    EXPECT_EQ(withoutEnv.glsl.find("samplerCube"), std::string::npos) << withoutEnv.glsl;
    EXPECT_NE(withEnv.glsl.find("samplerCube"), std::string::npos);
    // The vertex shader's float argument becomes a literal.
    FxCompiledShader vs = compiled(e, 0, 0);
    EXPECT_NE(vs.glsl.find("1.5"), std::string::npos) << vs.glsl;
    EXPECT_EQ(vs.profile, "vs_2_0");
    EXPECT_EQ(vs.arguments, std::vector<std::string>({"1.5"}));
}

TEST(FxShaderCompiler, MapsSemanticsToTheLayersNames)
{
    FxEffect e = parsed();
    FxCompiledShader vs = compiled(e, 0, 0);
    struct Input {
        const char* semantic;
        int index;
        int location;
    };
    const Input inputs[] = {{"POSITION", 0, 0}, {"NORMAL", 0, 3}, {"TEXCOORD", 0, 7}, {"COLOR", 1, 6}};
    ASSERT_EQ(vs.inputs.size(), std::size(inputs));
    for (size_t i = 0; i < std::size(inputs); ++i) {
        EXPECT_EQ(vs.inputs[i].semantic, inputs[i].semantic);
        EXPECT_EQ(vs.inputs[i].semanticIndex, inputs[i].index);
        EXPECT_EQ(vs.inputs[i].location, inputs[i].location);
        std::string decl = "layout(location = " + std::to_string(inputs[i].location) + ") in vec4 " + vs.inputs[i].glslName + ";";
        EXPECT_NE(vs.glsl.find(decl), std::string::npos) << decl << "\n" << vs.glsl;
    }
    EXPECT_NE(vs.glsl.find("gl_Position = "), std::string::npos);
    for (const char* varying : {"qx_v_TEXCOORD0", "qx_v_TEXCOORD3", "qx_v_COLOR0"}) {
        EXPECT_NE(vs.glsl.find(std::string("out vec4 ") + varying + ";"), std::string::npos) << varying << "\n" << vs.glsl;
    }

    FxCompiledShader ps = compiled(e, 0, 1);
    for (const char* varying : {"qx_v_TEXCOORD0", "qx_v_TEXCOORD3", "qx_v_COLOR0"}) {
        EXPECT_NE(ps.glsl.find(std::string("in vec4 ") + varying + ";"), std::string::npos) << varying << "\n" << ps.glsl;
    }
    EXPECT_NE(ps.glsl.find("gl_FrontFacing"), std::string::npos) << ps.glsl;
    EXPECT_NE(ps.glsl.find("gl_FragCoord"), std::string::npos) << ps.glsl;
    EXPECT_NE(ps.glsl.find("layout(location = 1) out vec4 qx_target1;"), std::string::npos) << ps.glsl;

    FxCompiledShader two = compiled(e, 2, 0);
    EXPECT_NE(two.glsl.find("layout(location = 0) out vec4 qx_target0;"), std::string::npos) << two.glsl;
    EXPECT_NE(two.glsl.find("layout(location = 1) out vec4 qx_target1;"), std::string::npos) << two.glsl;
    EXPECT_NE(two.glsl.find("gl_FragDepth"), std::string::npos) << two.glsl;
    EXPECT_NE(two.glsl.find("uniform vec4 qx_ps_c[224];"), std::string::npos) << two.glsl;
    // Each shader numbers its own registers: g_scale is the pixel shader's first.
    ASSERT_EQ(two.uniforms.size(), 1u);
    EXPECT_EQ(two.uniforms[0].name, "g_scale");
    EXPECT_EQ(two.uniforms[0].firstRegister, 0);
}

TEST(FxShaderCompiler, AttributeLocationsMatchTheDirect3D9Layer)
{
    for (int usage = 0; usage <= D3DDECLUSAGE_SAMPLE; ++usage) {
        for (int index = 0; index < 16; ++index) {
            EXPECT_EQ(attributeLocation(usage, index), qxd3d9::vertexAttributeLocation(static_cast<BYTE>(usage), static_cast<BYTE>(index)))
                << "usage " << usage << " index " << index;
        }
    }
}

TEST(FxShaderCompiler, ReportsShadersThatCannotBuild)
{
    struct Bad {
        const char* code;
        const char* compile;
        const char* message;
        int line;
    };
    const Bad cases[] = {
        {"float4 VS(float4 p : POSITION) : TEXCOORD0 { return p; }", "compile vs_2_0 VS()", "writes no POSITION", 2},
        {"float4 VS(float4 p : POSITION, uniform float k) : POSITION { return p * k; }", "compile vs_2_0 VS()",
         "no argument for uniform parameter 'k'", 2},
        {"float4 VS(float4 p : POSITION) : POSITION { return p; }", "compile vs_2_0 VS(1, 2)", "takes 0 uniform arguments, given 2", 2},
        {"float4 VS(float4 p) : POSITION { return p; }", "compile vs_2_0 VS()", "has no semantic", 2},
        {"float4 PS() : COLOR0\n{\n    return undefinedThing;\n}", "compile ps_2_0 PS()", "undefinedThing", 2},
        {"float4 g_many[300];\nfloat4 VS(float4 p : POSITION) : POSITION { return p * g_many[299]; }", "compile vs_2_0 VS()",
         "more than its 256 registers", 3},
        // glslang itself would crash on these two.
        {"float4x3 g_m;\nfloat4 VS(float1 p : POSITION) : POSITION { float3 r = mul(p, g_m); return r.xyzz; }", "compile vs_2_0 VS()",
         "cannot convert", 3},
        {"float4 VS(float4 p : POSITION) : POSITION { float p[2]; return 0; }", "compile vs_2_0 VS()", "redefinition of 'p'", 2},
    };
    for (const Bad& c : cases) {
        std::string source = std::string(c.code) + "\ntechnique T { pass P { " +
                             (std::string(c.compile).find("ps_") != std::string::npos ? "PixelShader" : "VertexShader") + " = " +
                             c.compile + "; } }";
        FxParseResult r = parseEffectSource(source);
        ASSERT_TRUE(r.ok) << c.code << ": " << r.error.format();
        FxShaderResult s = compileEffectShader(r.effect, r.effect.techniques[0].passes[0].states[0].compile);
        EXPECT_FALSE(s.ok) << c.code;
        EXPECT_NE(s.error.message.find(c.message), std::string::npos) << c.code << "\n gave: " << s.error.format();
        EXPECT_GE(s.error.line, 1) << c.code;
    }
}

TEST(FxShaderCompiler, CompilerMessagesKeepTheEffectsLineNumbers)
{
    const char* source = "float4 g_a;\n\nfloat4 PS() : COLOR0\n{\n    float4 x = g_a;\n    return x + missingName;\n}\n"
                         "technique T { pass P { PixelShader = compile ps_2_0 PS(); } }\n";
    FxParseResult r = parseEffectSource(source);
    ASSERT_TRUE(r.ok) << r.error.format();
    FxShaderResult s = compileEffectShader(r.effect, r.effect.techniques[0].passes[0].states[0].compile);
    ASSERT_FALSE(s.ok);
    EXPECT_NE(s.error.message.find("effect:6:"), std::string::npos) << s.error.message;
}

}  // namespace

namespace {

TEST(FxHlslRewrite, VectorToArrayCastsInInitialisers)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"float w[4] = (float[4])i.Weights;", "float w[4] = { (i.Weights)[0], (i.Weights)[1], (i.Weights)[2], (i.Weights)[3] };"},
        {"int a[2] = (int[2])v[k + 1].xy;", "int a[2] = { (v[k + 1].xy)[0], (v[k + 1].xy)[1] };"},
        {"float x = (float)v;", "float x = (float)v;"},              // not an array cast
        {"f((float[2])v);", "f((float[2])v);"},                      // not an initialiser
        {"float w[2] = (float[2])(a + b);", "float w[2] = (float[2])(a + b);"},  // not a plain operand
    };
    for (const Case& c : cases) EXPECT_EQ(rewriteArrayCasts(c.in), c.out) << c.in;
}

}  // namespace

namespace {

TEST(FxGlslFixups, UnsignedIndicesOfTheConstantArrayBecomeInt)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"x = c[_245 * 1 + 16].w;", "x = c[int(_245) * 1 + 16].w;"},
        {"x = c[uint(a.x) * 3 + 136];", "x = c[int(uint(a.x)) * 3 + 136];"},
        {"x = c[_334[_554] * 3];", "x = c[int(_334[_554]) * 3];"},
        {"x = c[4] + c[int(i) * 1 + 2];", "x = c[4] + c[int(i) * 1 + 2];"},  // constant or already int
        {"x = c[c[i * 1 + 2].x * 1 + 0];", "x = c[int(c[int(i) * 1 + 2].x) * 1 + 0];"},
        {"x = d[i * 1 + 2];", "x = d[i * 1 + 2];"},  // another array
    };
    for (const Case& c : cases) EXPECT_EQ(castFlattenedIndices(c.in, "c"), c.out) << c.in;
}

}  // namespace

#include "platform/d3dx9/effect/fx_effect_compiler.h"

namespace {

TEST(FxEffectCompiler, CompilesEachDistinctShaderOnceAndMapsPasses)
{
    const char* source = R"(
float4 g_c;
float4 VS(float4 p : POSITION, uniform float k) : POSITION { return p * k; }
float4 PS(uniform float k) : COLOR0 { return g_c * k; }
VertexShader g_shaders[3] = { compile vs_2_0 VS(1), NULL, compile vs_2_0 VS(2) };
int g_pick = 0;
technique A
{
    pass P0 { VertexShader = compile vs_2_0 VS(1); PixelShader = compile ps_2_0 PS(1); }
    pass P1 { VertexShader = compile vs_2_0 VS(3); PixelShader = compile ps_2_0 PS(1); }
}
technique B
{
    pass P0 { VertexShader = (g_shaders[g_pick]); PixelShader = NULL; }
    pass P1 { PixelShader = compile ps_2_0 PS(2); }
}
)";
    FxParseResult parsed = parseEffectSource(source);
    ASSERT_TRUE(parsed.ok) << parsed.error.format();
    FxEffectCompileResult r = compileEffectShaders(parsed.effect);
    ASSERT_TRUE(r.ok) << r.error.format();
    // VS(1), VS(2), VS(3), PS(1), PS(2): five distinct expressions.
    ASSERT_EQ(r.compiled.shaders.size(), 5u);
    const std::vector<int>& array = r.compiled.parameterShaders[1];  // g_shaders
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array[1], -1);
    const auto& a = r.compiled.passes[0];
    EXPECT_EQ(a[0].vertexShader, array[0]);  // the same compile expression as g_shaders[0]
    EXPECT_NE(a[1].vertexShader, a[0].vertexShader);
    EXPECT_EQ(a[0].pixelShader, a[1].pixelShader);
    EXPECT_EQ(r.compiled.shaders[static_cast<size_t>(a[1].vertexShader)].arguments, std::vector<std::string>({"3"}));
    const auto& b = r.compiled.passes[1];
    EXPECT_EQ(b[0].vertexShader, -1);  // chosen from g_shaders at run time
    EXPECT_EQ(b[0].pixelShader, -1);
    EXPECT_EQ(b[1].vertexShader, -1);
    EXPECT_NE(b[1].pixelShader, a[0].pixelShader);
    EXPECT_TRUE(r.compiled.parameterShaders[0].empty());

    // One shader that does not build fails the effect, naming the pass.
    std::string broken = std::string(source) + "technique C { pass Bad { VertexShader = compile vs_2_0 PS(1); } }";
    parsed = parseEffectSource(broken);
    ASSERT_TRUE(parsed.ok) << parsed.error.format();
    r = compileEffectShaders(parsed.effect);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.message.find("technique C, pass Bad: vs_2_0 PS: "), std::string::npos) << r.error.message;
}

TEST(FxEffectCompiler, AShaderThatCrashesTheCompilerFailsTheEffectWithAMessage)
{
    // glslang dereferences null on a postfix decrement of an undeclared name
    // inside a binary expression (found by fuzzing); the compile's child
    // process takes the crash.
    FxParseResult parsed = parseEffectSource(
        "float4 PS() : COLOR { return 1 - s--; }\n"
        "technique T { pass P { PixelShader = compile ps_2_0 PS(); } }\n");
    ASSERT_TRUE(parsed.ok) << parsed.error.format();
    FxEffectCompileResult r = compileEffectShaders(parsed.effect);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.message.find("the shader compiler crashed (signal " + std::to_string(SIGSEGV)), std::string::npos)
        << r.error.message;
}

}  // namespace

#include "platform/d3dx9/effect/fx_hlsl_scope_check.h"

namespace {

TEST(FxHlslScopeCheck, RefusesRedefinitionsInOneScopeOnly)
{
    struct Case {
        const char* hlsl;
        const char* redefined;  // nullptr when the unit is fine
        int line;
    };
    const Case cases[] = {
        {"float4 F(float4 w : POSITION) : POSITION\n{\n    float w[4];\n    return 0;\n}", "w", 3},
        {"static float4 s;\nstatic float s[2];", "s", 2},
        {"float4 F(float4 q) : COLOR { float4 a; { } float a[2]; return q; }", "a", 1},
        {"#line 40\nfloat4 g;\n#line 90\nstatic float g[2];", "g", 90},
        {"float4 F(float4 w) : COLOR { { float w[4]; } return w; }", nullptr, 0},           // nested scope shadows
        {"float4 F(float4 w);\nfloat4 G(float4 w) { float4 v = w; return v; }", nullptr, 0},  // a prototype's names end with it
        {"struct S { float4 a; float b; };\nfloat4 a;\nfloat b[2];", nullptr, 0},         // members have their own scope
        {"float4 F(float4 q) : COLOR { for (float4 i = 0; i.x < 1; ) { float i[2]; } return (float4)q; }", nullptr, 0},
        {"float4 f(float4 a) { return a; }\nfloat4 G(float4 w) : COLOR { float f[2]; return w; }", nullptr, 0},
    };
    for (const Case& c : cases) {
        FxError error;
        bool ok = checkRedeclarations(c.hlsl, &error);
        if (!c.redefined) {
            EXPECT_TRUE(ok) << c.hlsl << "\n gave: " << error.format();
            continue;
        }
        EXPECT_FALSE(ok) << c.hlsl;
        EXPECT_EQ(error.message, std::string("redefinition of '") + c.redefined + "'") << c.hlsl;
        EXPECT_EQ(error.line, c.line) << c.hlsl;
    }
}

TEST(FxHlslScopeCheck, EffectWithALocalArrayNamedLikeAParameterFailsCleanly)
{
    const char* source = "float4 VS(float4 w : POSITION) : POSITION\n{\n    float w[4] = (float[4])w;\n    return w[0];\n}\n"
                         "technique T { pass P { VertexShader = compile vs_2_0 VS(); } }";
    FxParseResult parsed = parseEffectSource(source);
    ASSERT_TRUE(parsed.ok) << parsed.error.format();
    FxShaderResult r = compileEffectShader(parsed.effect, parsed.effect.techniques[0].passes[0].states[0].compile);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.message.find("redefinition of 'w'"), std::string::npos) << r.error.message;
    EXPECT_EQ(r.error.line, 3);
}

}  // namespace

#include <csignal>
#include <unistd.h>

#include "platform/d3dx9/effect/fx_isolated_run.h"

namespace {

TEST(FxIsolatedRun, ReturnsTheChildsBytesAndSurvivesItsCrash)
{
    std::string output, error;
    std::string big(3u << 20, 'x');  // larger than a pipe's buffer
    big[12345] = '\0';
    ASSERT_TRUE(runIsolated([&]() { return big; }, &output, &error)) << error;
    EXPECT_EQ(output, big);

    EXPECT_FALSE(runIsolated([]() -> std::string { std::raise(SIGSEGV); return "unreachable"; }, &output, &error));
    EXPECT_NE(error.find("the shader compiler crashed"), std::string::npos) << error;
    EXPECT_FALSE(runIsolated([]() -> std::string { std::abort(); }, &output, &error));
    EXPECT_NE(error.find("crashed"), std::string::npos) << error;
}

void exitFromHandler(int) { _exit(42); }

TEST(FxIsolatedRun, ACrashEndsTheChildEvenWhenTheParentHandlesTheSignal)
{
    // As a sanitizer or a fuzzer does: the parent's handler must not run in
    // the child, or the crash would pass for the parent's own.
    struct sigaction handler = {}, previous = {};
    handler.sa_handler = exitFromHandler;
    sigemptyset(&handler.sa_mask);
    ASSERT_EQ(sigaction(SIGSEGV, &handler, &previous), 0);
    std::string output, error;
    bool ran = runIsolated([]() -> std::string { std::raise(SIGSEGV); return "unreachable"; }, &output, &error);
    sigaction(SIGSEGV, &previous, nullptr);
    EXPECT_FALSE(ran);
    EXPECT_NE(error.find("crashed (signal " + std::to_string(SIGSEGV)), std::string::npos) << error;
}

}  // namespace
