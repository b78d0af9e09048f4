// A compiled effect pass drawn through the Direct3D 9 layer: the GLSL
// compiles and links there, constants set at the registers of the shader's
// table reach the right matrix columns, varyings link by semantic.
#include "d3d9/gl_fixture.h"
#include "platform/d3d9/shader_blob.h"
#include "platform/d3dx9/effect/fx_parser.h"
#include "platform/d3dx9/effect/fx_shader_compiler.h"

using namespace qxfx;

namespace {

const char* kEffect = R"(
float4 g_unused;
float4x4 g_transform;
float4 g_tint;
float4 g_gain;
struct VS_OUT { float4 pos : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD1; };
VS_OUT VS(float3 p : POSITION, uniform float scale)
{
    VS_OUT o;
    o.pos = mul(float4(p * scale, 1), g_transform);
    o.colour = g_tint;
    o.uv = p.xy;
    return o;
}
float4 PS(float4 c : COLOR0, float2 uv : TEXCOORD1) : COLOR0 { return c * g_gain + float4(0, 0, uv.y > 0 ? 0.5 : 0, 0); }
technique T { pass P { VertexShader = compile vs_2_0 VS(2.0); PixelShader = compile ps_2_0 PS(); } }
)";

const FxUniformBinding* binding(const FxCompiledShader& s, const char* name)
{
    for (const FxUniformBinding& b : s.uniforms) if (b.name == name) return &b;
    return nullptr;
}

TEST_F(GLDeviceTest, CompiledEffectPassDrawsWithItsConstantTable)
{
    FxParseResult parsed = parseEffectSource(kEffect);
    ASSERT_TRUE(parsed.ok) << parsed.error.format();
    const FxPass& pass = parsed.effect.techniques.at(0).passes.at(0);
    FxShaderResult vsResult = compileEffectShader(parsed.effect, pass.states.at(0).compile);
    FxShaderResult psResult = compileEffectShader(parsed.effect, pass.states.at(1).compile);
    ASSERT_TRUE(vsResult.ok) << vsResult.error.format();
    ASSERT_TRUE(psResult.ok) << psResult.error.format();

    std::vector<DWORD> vsBlob = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobVertex, vsResult.shader.glsl);
    std::vector<DWORD> psBlob = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobPixel, psResult.shader.glsl);
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(device->CreateVertexShader(vsBlob.data(), &vertexShader), D3D_OK);
    ASSERT_EQ(device->CreatePixelShader(psBlob.data(), &pixelShader), D3D_OK);

    const FxUniformBinding* transform = binding(vsResult.shader, "g_transform");
    const FxUniformBinding* tint = binding(vsResult.shader, "g_tint");
    const FxUniformBinding* gain = binding(psResult.shader, "g_gain");
    ASSERT_TRUE(transform && tint && gain);
    ASSERT_EQ(transform->registerCount, 4);
    // A row-vector translation by +0.5 in x, stored column by column.
    const float columns[4][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float tintValue[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const float gainValue[4] = {0.5f, 1.0f, 1.0f, 1.0f};
    device->SetVertexShaderConstantF(static_cast<UINT>(transform->firstRegister), &columns[0][0], 4);
    device->SetVertexShaderConstantF(static_cast<UINT>(tint->firstRegister), tintValue, 1);
    device->SetPixelShaderConstantF(static_cast<UINT>(gain->firstRegister), gainValue, 1);
    device->SetVertexShader(vertexShader);
    device->SetPixelShader(pixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // x in [-0.5, 0], doubled by the uniform argument, then moved right by
    // 0.5: the quad covers clip x [-0.5, 0.5], the whole height.
    const float quad[4][3] = {{-0.25f, 0.5f, 0.25f}, {0, 0.5f, 0.25f}, {-0.25f, -0.5f, 0.25f}, {0, -0.5f, 0.25f}};
    device->SetFVF(D3DFVF_XYZ);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 12), D3D_OK);
    read();
    EXPECT_TRUE(near(at(8, 32), {0, 0, 0, 255}, 0));          // left of the quad
    EXPECT_TRUE(near(at(32, 8), {128, 128, 128, 255}, 2));    // upper half: uv.y > 0 adds blue
    EXPECT_TRUE(near(at(32, 56), {128, 128, 0, 255}, 2));
    EXPECT_TRUE(near(at(56, 32), {0, 0, 0, 255}, 0));         // right of the quad

    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    vertexShader->Release();
    pixelShader->Release();
}

}  // namespace

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Compiles GLSL in the device's context; the log when it fails.
GLuint compileGlsl(GLenum kind, const std::string& source, std::string* log)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[4096] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        *log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Every pass of the sample effects: its vertex and pixel GLSL compile on a
// real driver and link into one program (varyings match by name and type).
TEST_F(GLDeviceTest, EveryPassOfTheSampleEffectsLinks)
{
    std::filesystem::path folder = std::filesystem::path(QX_SHARED_TESTDATA) / "fx";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "shared test data not found at " << folder;
    int programs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".fx") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        FxParseResult parsed = parseEffectSource(text.str());
        ASSERT_TRUE(parsed.ok) << entry.path() << ": " << parsed.error.format();
        for (const FxTechnique& t : parsed.effect.techniques) {
            for (const FxPass& p : t.passes) {
                std::vector<GLuint> shaders;
                for (const FxStateAssignment& s : p.states) {
                    if (s.kind != FxStateAssignment::Kind::Compile) continue;
                    FxShaderResult r = compileEffectShader(parsed.effect, s.compile);
                    ASSERT_TRUE(r.ok) << r.error.format();
                    std::string log;
                    GLenum kind = r.shader.stage == FxShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
                    GLuint shader = compileGlsl(kind, r.shader.glsl, &log);
                    EXPECT_NE(shader, 0u) << entry.path().filename() << " " << t.name << " " << s.compile.entry << ":\n"
                                          << log << "\n" << r.shader.glsl;
                    if (shader) shaders.push_back(shader);
                }
                if (shaders.size() != 2) {
                    for (GLuint s : shaders) glDeleteShader(s);
                    continue;
                }
                GLuint program = glCreateProgram();
                for (GLuint s : shaders) glAttachShader(program, s);
                glLinkProgram(program);
                GLint ok = GL_FALSE;
                glGetProgramiv(program, GL_LINK_STATUS, &ok);
                char log[4096] = {};
                if (!ok) glGetProgramInfoLog(program, sizeof log, nullptr, log);
                EXPECT_TRUE(ok) << entry.path().filename() << " " << t.name << ": " << log;
                programs += ok ? 1 : 0;
                glDeleteProgram(program);
                for (GLuint s : shaders) glDeleteShader(s);
            }
        }
    }
    // Passes with both a vertex and a pixel shader in the 22 files (of 65;
    // the others pair one shader with the fixed-function pipeline).
    EXPECT_EQ(programs, 40);
}

}  // namespace
