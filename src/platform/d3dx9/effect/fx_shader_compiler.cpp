#include "platform/d3dx9/effect/fx_shader_compiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <cstring>
#include <mutex>

#include "platform/d3dx9/effect/fx_hlsl_scope_check.h"
#include "platform/d3dx9/effect/fx_hlsl_unit.h"
#include "platform/d3dx9/effect/fx_spirv_to_glsl.h"
#include "platform/d3dx9/effect/fx_states.h"

namespace qxfx {

namespace {

bool hlslToSpirvHere(const std::string& hlsl, FxShaderStage stage, std::vector<uint32_t>* spirv, std::string* error);

// glslang's set-up, and its tables of built-in functions for both stages
// (made on first use, costly), built in this process so that the child
// processes compiling shaders inherit them.
void initializeGlslang()
{
    static std::once_flag once;
    std::call_once(once, [] {
        glslang::InitializeProcess();
        std::vector<uint32_t> vs, ps;
        std::string error;
        hlslToSpirvHere("float4 qx_main(float4 p : POSITION) : SV_Position { return p; }", FxShaderStage::Vertex, &vs, &error);
        hlslToSpirvHere("float4 qx_main() : SV_Target0 { return 0; }", FxShaderStage::Pixel, &ps, &error);
    });
}

// glslang's log without its trailing blank lines.
std::string trimmed(const char* log)
{
    std::string s = log ? log : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

bool hlslToSpirvHere(const std::string& hlsl, FxShaderStage stage, std::vector<uint32_t>* spirv, std::string* error)
{
    EShLanguage language = stage == FxShaderStage::Vertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(language);
    const char* text = hlsl.c_str();
    const char* name = "effect";
    shader.setStringsWithLengthsAndNames(&text, nullptr, &name, 1);
    shader.setEntryPoint("qx_main");
    shader.setSourceEntryPoint("qx_main");
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    shader.setHlslIoMapping(true);
    shader.setAutoMapLocations(true);
    auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible |
                                             EShMsgHlslLegalization);
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        *error = trimmed(shader.getInfoLog());
        return false;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages) || !program.mapIO()) {
        *error = trimmed(program.getInfoLog());
        return false;
    }
    glslang::SpvOptions options;
    options.disableOptimizer = false;  // legalises HLSL (opaque values passed to functions)
    options.validate = false;
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(language), *spirv, &logger, &options);
    std::string messagesText = logger.getAllMessages();
    if (spirv->empty()) {
        *error = "SPIR-V generation failed: " + messagesText;
        return false;
    }
    return true;
}

bool hlslToSpirv(const std::string& hlsl, FxShaderStage stage, std::vector<uint32_t>* spirv, std::string* error)
{
    initializeGlslang();
    return hlslToSpirvHere(hlsl, stage, spirv, error);
}

}  // namespace

void prepareShaderCompiler() { initializeGlslang(); }

FxShaderResult compileEffectShader(const FxEffect& effect, const FxCompileCall& call)
{
    FxShaderResult r;
    r.error.line = call.line;
    FxCompiledShader& s = r.shader;
    s.stage = isVertexProfile(call.profile) ? FxShaderStage::Vertex : FxShaderStage::Pixel;
    if (!isVertexProfile(call.profile) && !isPixelProfile(call.profile)) {
        r.error.message = "unknown shader profile '" + call.profile + "'";
        return r;
    }
    s.profile = call.profile;
    s.entry = call.entry;
    s.arguments = call.arguments;
    auto fail = [&](const std::string& message) {
        r.error.message = call.profile + " " + call.entry + ": " + message;
        return r;
    };
    FxHlslUnit unit;
    std::vector<uint32_t> spirv;
    std::string message;
    if (!buildHlslUnit(effect, call, s.stage, &unit, &r.error)) return fail(r.error.message);
    if (!checkRedeclarations(unit.text, &r.error)) return fail(r.error.message);
    if (!hlslToSpirv(unit.text, s.stage, &spirv, &message)) return fail(message);
    // Registers and units go to what survives dead code removal (uniform
    // arguments often switch code off): compile again when less is live.
    std::set<std::string> liveUniforms, liveSamplers;
    if (!activeResources(spirv, &liveUniforms, &liveSamplers, &message)) return fail(message);
    std::set<std::string> live;
    for (const FxUniformBinding& b : unit.uniforms) {
        if (liveUniforms.count(b.name) || liveUniforms.count("qx_f_" + b.name)) live.insert(b.name);
    }
    for (const FxSamplerBinding& b : unit.samplers) {
        if (liveSamplers.count(b.name)) live.insert(b.name);
    }
    if (live.size() < unit.uniforms.size() + unit.samplers.size()) {
        spirv.clear();
        if (!buildHlslUnit(effect, call, s.stage, &unit, &r.error, &live)) return fail(r.error.message);
        if (!hlslToSpirv(unit.text, s.stage, &spirv, &message)) return fail(message);
    }
    s.hlsl = std::move(unit.text);
    s.uniforms = std::move(unit.uniforms);
    s.samplers = std::move(unit.samplers);
    s.inputs = std::move(unit.inputs);
    s.outputs = std::move(unit.outputs);
    if (!spirvToGlsl(spirv, &s, &message)) return fail(message);
    r.ok = true;
    return r;
}

}  // namespace qxfx
