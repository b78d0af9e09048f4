#include "platform/d3dx9/effect/fx_spirv_to_glsl.h"

#include <spirv_cross_c.h>

#include <memory>

#include "platform/d3dx9/effect/fx_glsl_fixups.h"

namespace qxfx {

namespace {

struct Context {
    spvc_context handle = nullptr;
    std::string lastError;
    ~Context() { if (handle) spvc_context_destroy(handle); }
};

void onError(void* user, const char* message) { static_cast<Context*>(user)->lastError = message; }

const spvc_reflected_resource* resources(spvc_resources res, spvc_resource_type type, size_t* count)
{
    const spvc_reflected_resource* list = nullptr;
    *count = 0;
    if (spvc_resources_get_resource_list_for_type(res, type, &list, count) != SPVC_SUCCESS) *count = 0;
    return list;
}

// A compiler for the SPIR-V, limited to the entry point's active variables.
bool makeCompiler(Context& ctx, const std::vector<uint32_t>& spirv, spvc_compiler* compiler, spvc_resources* res, std::string* error)
{
    if (spvc_context_create(&ctx.handle) != SPVC_SUCCESS) { *error = "SPIRV-Cross: no context"; return false; }
    spvc_context_set_error_callback(ctx.handle, onError, &ctx);
    spvc_parsed_ir ir = nullptr;
    spvc_set active = nullptr;
    if (spvc_context_parse_spirv(ctx.handle, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(ctx.handle, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, compiler) != SPVC_SUCCESS ||
        spvc_compiler_get_active_interface_variables(*compiler, &active) != SPVC_SUCCESS ||
        spvc_compiler_set_enabled_interface_variables(*compiler, active) != SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources_for_active_variables(*compiler, res, active) != SPVC_SUCCESS) {
        *error = "SPIRV-Cross: " + ctx.lastError;
        return false;
    }
    return true;
}

}  // namespace

bool activeResources(const std::vector<uint32_t>& spirv, std::set<std::string>* uniforms, std::set<std::string>* samplers,
                     std::string* error)
{
    Context ctx;
    spvc_compiler compiler = nullptr;
    spvc_resources res = nullptr;
    if (!makeCompiler(ctx, spirv, &compiler, &res, error)) return false;
    size_t n = 0;
    const spvc_reflected_resource* ubos = resources(res, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &n);
    for (size_t i = 0; i < n; ++i) {
        const spvc_buffer_range* ranges = nullptr;
        size_t count = 0;
        if (spvc_compiler_get_active_buffer_ranges(compiler, ubos[i].id, &ranges, &count) != SPVC_SUCCESS) {
            *error = "SPIRV-Cross: " + ctx.lastError;
            return false;
        }
        for (size_t r = 0; r < count; ++r) uniforms->insert(spvc_compiler_get_member_name(compiler, ubos[i].base_type_id, ranges[r].index));
    }
    const spvc_reflected_resource* images = resources(res, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &n);
    for (size_t i = 0; i < n; ++i) samplers->insert(images[i].name);
    return true;
}

bool spirvToGlsl(const std::vector<uint32_t>& spirv, FxCompiledShader* shader, std::string* error)
{
    Context ctx;
    spvc_compiler compiler = nullptr;
    spvc_resources res = nullptr;
    if (!makeCompiler(ctx, spirv, &compiler, &res, error)) return false;
    auto failed = [&](const char* step) {
        *error = std::string("SPIRV-Cross ") + step + ": " + ctx.lastError;
        return false;
    };
    bool vertex = shader->stage == FxShaderStage::Vertex;
    size_t n = 0;
    const spvc_reflected_resource* ubos = resources(res, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &n);
    for (size_t i = 0; i < n; ++i) {
        const char* name = vertex ? "qx_vs_c" : "qx_ps_c";
        spvc_compiler_set_name(compiler, ubos[i].base_type_id, name);
        spvc_compiler_set_name(compiler, ubos[i].id, name);
        if (spvc_compiler_flatten_buffer_block(compiler, ubos[i].id) != SPVC_SUCCESS) return failed("flatten");
    }
    const spvc_reflected_resource* images = resources(res, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &n);
    for (size_t i = 0; i < n; ++i) {
        std::string original = images[i].name;
        bool found = false;
        for (const FxSamplerBinding& b : shader->samplers) {
            if (b.name != original) continue;
            spvc_compiler_set_name(compiler, images[i].id, ("qx_s" + std::to_string(b.unit)).c_str());
            found = true;
        }
        if (!found) { *error = "sampler '" + original + "' has no unit"; return false; }
        spvc_compiler_unset_decoration(compiler, images[i].id, SpvDecorationBinding);
    }
    auto place = [&](spvc_resource_type type, const std::vector<FxInterfaceVariable>& vars, bool keepLocation) {
        const spvc_reflected_resource* list = resources(res, type, &n);
        for (size_t i = 0; i < n; ++i) {
            int location = -1;
            for (const FxInterfaceVariable& v : vars) if (v.glslName == list[i].name) location = v.location;
            if (keepLocation && location >= 0) spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, static_cast<unsigned>(location));
            else spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
        }
    };
    place(SPVC_RESOURCE_TYPE_STAGE_INPUT, shader->inputs, vertex);
    place(SPVC_RESOURCE_TYPE_STAGE_OUTPUT, shader->outputs, !vertex);

    spvc_compiler_options options = nullptr;
    if (spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS) return failed("options");
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    spvc_compiler_install_compiler_options(compiler, options);
    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS) return failed("compile");
    shader->glsl = castFlattenedIndices(glsl, vertex ? "qx_vs_c" : "qx_ps_c");
    return true;
}

}  // namespace qxfx
