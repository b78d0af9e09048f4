// The effect files of the shared third-party samples (written for the D3DX
// effect compiler) parse, with the counts read from the files by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/d3dx9/effect/fx_parser.h"
#include "platform/d3dx9/effect/fx_shader_compiler.h"

using namespace qxfx;

namespace {

// The folder is QX_SHARED_TESTDATA with "fx" appended, and each test below skips when it is
// missing.
std::filesystem::path sampleFolder() { return std::filesystem::path(QX_SHARED_TESTDATA) / "fx"; }

// Counts per file. passes is summed over all techniques, and functions counts only functions that
// have a body.
struct Expected {
    const char* file;
    size_t parameters;
    size_t techniques;
    size_t passes;
    size_t functions;
};

// Twenty-two files. For example, HDRLighting.fx expects 26 parameters and 20 techniques of one
// pass each, with 21 function bodies.
const Expected kFiles[] = {
    {"AlphaTest.fx", 13, 1, 1, 2},     {"AntiAlias.fx", 5, 7, 7, 9},        {"BasicHLSL.fx", 11, 4, 4, 2},
    {"CompiledEffect.fx", 12, 1, 1, 2}, {"CustomUI.fx", 5, 1, 1, 2},        {"EffectParam.fx", 8, 1, 1, 2},
    {"HDRLighting.fx", 26, 20, 20, 21}, {"Instancing.fx", 9, 3, 3, 4},       {"MeshFromObj.fx", 13, 4, 4, 2},
    {"PP_ColorBloomH.fx", 19, 1, 1, 1}, {"PP_ColorGBlurH.fx", 18, 1, 1, 1}, {"PP_ColorGBlurV.fx", 18, 1, 1, 1},
    {"PP_ColorMonochrome.fx", 17, 1, 1, 1}, {"Pick.fx", 9, 1, 1, 2},       {"SimpleSample.fx", 9, 1, 1, 2},
    {"main.fx", 16, 9, 9, 4},           {"reflect.fx", 15, 1, 1, 3},         {"shadowmap.fx", 13, 3, 3, 6},
    {"skinnedmesh.fx", 8, 1, 1, 2},     {"snow.fx", 12, 1, 1, 2},            {"specular.fx", 13, 1, 1, 2},
    {"textbump.fx", 14, 1, 1, 2},
};

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode passes the bytes through without newline translation.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FxSampleFiles, EveryFileParsesWithItsCounts)
{
    // A missing folder skips the test instead of failing it, but a missing file inside the folder
    // does fail it.
    if (!std::filesystem::is_directory(sampleFolder())) GTEST_SKIP() << "shared test data not found at " << sampleFolder();
    for (const Expected& x : kFiles) {
        std::filesystem::path path = sampleFolder() / x.file;
        // ASSERT stops at the first missing file, so the files after it are not checked in that
        // run.
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        FxParseResult r = parseEffectSource(readFile(path));
        ASSERT_TRUE(r.ok) << x.file << ": " << r.error.format();
        size_t passes = 0;
        for (const FxTechnique& t : r.effect.techniques) passes += t.passes.size();
        EXPECT_EQ(r.effect.parameters.size(), x.parameters) << x.file;
        EXPECT_EQ(r.effect.techniques.size(), x.techniques) << x.file;
        EXPECT_EQ(passes, x.passes) << x.file;
        size_t functions = 0;
        // Functions declared without a body are not counted.
        for (const FxFunction& f : r.effect.functions) functions += f.hasBody ? 1 : 0;
        EXPECT_EQ(functions, x.functions) << x.file;
    }
}

TEST(FxSampleFiles, DetailsOfTwoFiles)
{
    if (!std::filesystem::is_directory(sampleFolder())) GTEST_SKIP() << "shared test data not found at " << sampleFolder();
    // skinnedmesh.fx: an array of vertex shaders with uniform arguments,
    // chosen in the pass by an int parameter; an array sized by a static const.
    FxParseResult r = parseEffectSource(readFile(sampleFolder() / "skinnedmesh.fx"));
    ASSERT_TRUE(r.ok) << r.error.format();
    const FxParameter* vs = r.effect.findParameter("vsArray");
    ASSERT_NE(vs, nullptr);
    // vsArray holds four compile expressions. The last one calls VShade with its argument kept as
    // the text "4".
    ASSERT_EQ(vs->shaders.size(), 4u);
    EXPECT_EQ(vs->shaders[3].entry, "VShade");
    EXPECT_EQ(vs->shaders[3].arguments, std::vector<std::string>({"4"}));
    // The array size comes from a static const and evaluates to 26.
    EXPECT_EQ(r.effect.findParameter("mWorldMatrixArray")->type.elements, 26);
    EXPECT_EQ(r.effect.findParameter("mWorldMatrixArray")->semantic, "WORLDMATRIXARRAY");
    // The first state of the first pass selects an element of vsArray by the int parameter
    // CurNumBones, which is kept as text.
    const FxStateAssignment& state = r.effect.techniques.at(0).passes.at(0).states.at(0);
    EXPECT_EQ(state.kind, FxStateAssignment::Kind::Parameter);
    EXPECT_EQ(state.parameter, "vsArray");
    EXPECT_EQ(state.parameterIndex, "CurNumBones");

    // main.fx: fixed-function light states indexed by light, with array
    // elements of parameters as values.
    r = parseEffectSource(readFile(sampleFolder() / "main.fx"));
    ASSERT_TRUE(r.ok) << r.error.format();
    bool found = false;
    for (const FxTechnique& t : r.effect.techniques) {
        for (const FxPass& p : t.passes) {
            for (const FxStateAssignment& s : p.states) {
                // The state looked for is LightPosition[1]. Its value is an element of g_vLightPos
                // whose index stays the text "1".
                if (s.name == std::string("LightPosition") && s.index == 1) {
                    found = true;
                    EXPECT_EQ(s.parameter, "g_vLightPos");
                    EXPECT_EQ(s.parameterIndex, "1");
                }
            }
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace

namespace {

// Every compile expression of every sample file (pass states and shader
// arrays) builds GLSL in the layer's conventions.
TEST(FxSampleFiles, EveryShaderCompiles)
{
    if (!std::filesystem::is_directory(sampleFolder())) GTEST_SKIP() << "shared test data not found at " << sampleFolder();
    size_t shaders = 0;
    for (const Expected& x : kFiles) {
        FxParseResult r = parseEffectSource(readFile(sampleFolder() / x.file));
        ASSERT_TRUE(r.ok) << x.file << ": " << r.error.format();
        // Calls come from two places: compile states in passes and the compile lists of
        // shader-array parameters.
        std::vector<FxCompileCall> calls;
        for (const FxTechnique& t : r.effect.techniques) {
            for (const FxPass& p : t.passes) {
                for (const FxStateAssignment& s : p.states) {
                    if (s.kind == FxStateAssignment::Kind::Compile) calls.push_back(s.compile);
                }
            }
        }
        for (const FxParameter& p : r.effect.parameters) {
            for (const FxCompileCall& c : p.shaders) calls.push_back(c);
        }
        for (const FxCompileCall& c : calls) {
            FxShaderResult s = compileEffectShader(r.effect, c);
            EXPECT_TRUE(s.ok) << x.file << " " << c.profile << " " << c.entry << ": " << s.error.format();
            // A failed compile is reported and then skipped, so shaders counts only successes, and
            // the total of 107 then fails as well.
            if (!s.ok) continue;
            ++shaders;
            // rfind at position 0 tests that the text starts with the version line.
            EXPECT_EQ(s.shader.glsl.rfind("#version 330", 0), 0u) << x.file << " " << c.entry;
            bool vertex = s.shader.stage == FxShaderStage::Vertex;
            if (vertex) {
                EXPECT_NE(s.shader.glsl.find("gl_Position ="), std::string::npos) << x.file << " " << c.entry;
            }
            if (!s.shader.uniforms.empty()) {
                // The constant arrays differ by stage, with 256 vec4 for vertex shaders and 224
                // for pixel shaders. They are looked for only when the shader uses a uniform.
                EXPECT_NE(s.shader.glsl.find(vertex ? "uniform vec4 qx_vs_c[256];" : "uniform vec4 qx_ps_c[224];"), std::string::npos)
                    << x.file << " " << c.entry << "\n" << s.shader.glsl;
            }
            for (const FxSamplerBinding& b : s.shader.samplers) {
                // Each sampler binding's unit must appear in a declaration ending in qx_s followed
                // by the unit number.
                EXPECT_NE(s.shader.glsl.find(" qx_s" + std::to_string(b.unit) + ";"), std::string::npos) << x.file << " " << b.name;
            }
        }
    }
    // 107 compile expressions in the 22 files, counted by hand.
    EXPECT_EQ(shaders, 107u);
}

}  // namespace
