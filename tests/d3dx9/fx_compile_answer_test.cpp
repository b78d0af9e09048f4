// The compiler child's answer as bytes: a compiled effect and an error come
// back as they went, and an answer cut anywhere short of its end does not
// decode (a child that dies while writing must not give a partial effect).
#include <gtest/gtest.h>

#include <string>

#include "platform/d3dx9/effect/fx_compile_answer.h"
#include "platform/d3dx9/effect/fx_shader_cache.h"

using namespace qxfx;

namespace {

FxEffectCompileResult compiledEffect()
{
    FxEffectCompileResult r;
    r.ok = true;
    FxCompiledShader vs;
    vs.stage = FxShaderStage::Vertex;
    vs.profile = "vs_2_0";
    vs.entry = "VS";
    vs.arguments = {"2"};
    vs.glsl = "void main() {}";
    vs.uniforms = {{"g_world", 1, 0, 4}};
    vs.inputs = {{"POSITION", 0, 0, 0, "qx_a_POSITION"}};
    FxCompiledShader ps;
    ps.stage = FxShaderStage::Pixel;
    ps.profile = "ps_2_0";
    ps.entry = "PS";
    ps.samplers = {{"g_s", 2, 3, FxBaseType::SamplerCube}};
    ps.outputs = {{"COLOR", 0, 10, 0, ""}};
    r.compiled.shaders = {vs, ps};
    r.compiled.passes = {{{0, 1}, {0, -1}}, {}};
    r.compiled.parameterShaders = {{}, {}, {1, -1}};
    return r;
}

}  // namespace

TEST(FxCompileAnswer, CompiledEffectComesBackAndNoShorterAnswerDecodes)
{
    const FxEffectCompileResult r = compiledEffect();
    const std::string bytes = encodeCompileAnswer(r);
    FxEffectCompileResult back;
    ASSERT_TRUE(decodeCompileAnswer(bytes, &back));
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.compiled.shaders.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(encodeCompiledShader("", back.compiled.shaders[i]), encodeCompiledShader("", r.compiled.shaders[i])) << i;
    ASSERT_EQ(back.compiled.passes.size(), 2u);
    ASSERT_EQ(back.compiled.passes[0].size(), 2u);
    EXPECT_EQ(back.compiled.passes[0][0].pixelShader, 1);
    EXPECT_EQ(back.compiled.passes[0][1].pixelShader, -1);
    EXPECT_TRUE(back.compiled.passes[1].empty());
    EXPECT_EQ(back.compiled.parameterShaders, r.compiled.parameterShaders);

    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        FxEffectCompileResult partial;
        EXPECT_FALSE(decodeCompileAnswer(std::string_view(bytes).substr(0, cut), &partial)) << "cut at " << cut;
    }
    FxEffectCompileResult longer;
    EXPECT_FALSE(decodeCompileAnswer(bytes + "x", &longer));
}

TEST(FxCompileAnswer, ErrorComesBackWithItsLine)
{
    FxEffectCompileResult r;
    r.error = FxError{12, "ps_2_0 PS: 'undefined' : undeclared identifier"};
    FxEffectCompileResult back;
    ASSERT_TRUE(decodeCompileAnswer(encodeCompileAnswer(r), &back));
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(back.error.line, 12);
    EXPECT_EQ(back.error.message, r.error.message);
    // Neither an empty answer nor an unknown first byte is an answer.
    EXPECT_FALSE(decodeCompileAnswer("", &back));
    EXPECT_FALSE(decodeCompileAnswer("2abcd", &back));
}
