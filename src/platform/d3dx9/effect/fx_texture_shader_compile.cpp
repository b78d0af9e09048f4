#include "platform/d3dx9/effect/fx_texture_shader_compile.h"

#include "platform/d3dx9/effect/fx_byte_stream.h"
#include "platform/d3dx9/effect/fx_isolated_run.h"
#include "platform/d3dx9/effect/fx_parser.h"
#include "platform/d3dx9/effect/fx_semantics.h"
#include "platform/d3dx9/effect/fx_shader_cache.h"
#include "platform/d3dx9/effect/fx_shader_compiler.h"
#include "platform/d3dx9/effect/fx_states.h"

namespace qxfx {

namespace {

// The per-fill constants, in FrameConstant order.
const char* const kFrameNames[] = {"qx_tx_size", "qx_tx_texel", "qx_tx_origin", "qx_tx_axis_u", "qx_tx_axis_v"};
constexpr const char* kEntry = "qx_tx_main";

// compileEffectShader in a child process; with a cache, a stored result
// is used without starting the compiler, and a new one is stored.
FxShaderResult compileIsolated(const FxEffect& effect, const FxCompileCall& call, const FxShaderCache* cache)
{
    FxShaderResult r;
    std::string key;
    if (cache) {
        key = shaderCacheKey(effect, call);
        if (cache->load(key, &r.shader)) {
            r.ok = true;
            return r;
        }
    }
    prepareShaderCompiler();
    std::string bytes, error;
    bool ran = runIsolated(
        [&]() {
            FxShaderResult done = compileEffectShader(effect, call);
            ByteWriter w;
            w.out.assign(1, done.ok ? '1' : '0');
            if (done.ok) {
                w.out += encodeCompiledShader("", done.shader);
            } else {
                w.i32(done.error.line);
                w.out += done.error.message;
            }
            return w.out;
        },
        &bytes, &error);
    if (!ran) {
        r.error.message = error;
        return r;
    }
    ByteReader in(std::string_view(bytes).substr(bytes.empty() ? 0 : 1));
    std::string ignored;
    if (!bytes.empty() && bytes[0] == '1' && decodeCompiledShader(in.rest(), &ignored, &r.shader)) {
        r.ok = true;
        if (cache) cache->store(key, r.shader);
    } else if (!bytes.empty() && bytes[0] == '0' && in.i32(&r.error.line)) {
        r.error.message = std::string(in.rest());
    } else {
        r.error.message = "the shader compiler's answer was cut short";
    }
    return r;
}

int components(const FxType& t) { return t.typeClass == FxTypeClass::Vector ? t.columns : 1; }

// `value` (a float3 expression) as a value of n components.
std::string shaped(const std::string& value, int n)
{
    switch (n) {
    case 1: return value + ".x";
    case 2: return value + ".xy";
    case 3: return value;
    default: return "float4(" + value + ", 0)";
    }
}

// The function's result as a float4 colour (missing channels 0, alpha 1).
std::string asColour(const std::string& value, const FxType& t)
{
    switch (components(t)) {
    case 1: return "float4((float)(" + value + "), 0, 0, 1)";
    case 2: return "float4((float2)(" + value + "), 0, 1)";
    case 3: return "float4((float3)(" + value + "), 1)";
    default: return "(float4)(" + value + ")";
    }
}

bool isFloatVector(const FxType& t)
{
    bool numeric = t.base == FxBaseType::Float || t.base == FxBaseType::Half || t.base == FxBaseType::Double;
    return numeric && t.elements == 0 && (t.typeClass == FxTypeClass::Scalar || t.typeClass == FxTypeClass::Vector);
}

// The entry point that calls `f` with the texel's coordinate and size.
bool buildWrapper(const FxFunction& f, std::string* out, std::string* error)
{
    if (!isFloatVector(f.returnType) && !(f.returnType.isNumeric() && f.returnType.typeClass == FxTypeClass::Vector)) {
        *error = "texture shader function '" + f.name + "' must return a float vector (float4 : COLOR)";
        return false;
    }
    std::string args;
    for (const FxFunctionParameter& p : f.parameters) {
        std::string semantic = splitSemantic(p.semantic).name;
        if (p.isOut || p.isUniform || !isFloatVector(p.type) || (semantic != "POSITION" && semantic != "PSIZE")) {
            *error = "parameter '" + p.name + "' of texture shader function '" + f.name +
                     "' must be an input float vector with the semantic POSITION (texture coordinate) or PSIZE (texel size)";
            return false;
        }
        if (!args.empty()) args += ", ";
        args += shaped(semantic == "POSITION" ? "qx_coord" : "qx_texel", components(p.type));
    }
    std::string& s = *out;
    s += "\n";
    for (const char* name : kFrameNames) s += std::string("float4 ") + name + ";\n";
    s += std::string("float4 ") + kEntry + "(float2 qx_pixel : VPOS) : COLOR0\n{\n";
    s += "    float2 qx_uv = (floor(qx_pixel) + qx_tx_size.zw + 0.5) / qx_tx_size.xy;\n";
    s += "    float3 qx_coord = qx_tx_origin.xyz + qx_uv.x * qx_tx_axis_u.xyz + qx_uv.y * qx_tx_axis_v.xyz;\n";
    s += "    float3 qx_texel = qx_tx_texel.xyz;\n";
    s += "    return " + asColour(f.name + "(" + args + ")", f.returnType) + ";\n}\n";
    return true;
}

TxConstantBase baseOf(const FxType& t)
{
    switch (t.base) {
    case FxBaseType::Float:
    case FxBaseType::Half:
    case FxBaseType::Double: return TxConstantBase::Float;
    case FxBaseType::Int: return TxConstantBase::Int;
    case FxBaseType::Bool: return TxConstantBase::Bool;
    default: return TxConstantBase::Other;
    }
}

// The initial value written in the source, laid out as the registers hold
// it: one register per scalar or vector element; matrices a register per
// column (column_major) or per row (row_major). Values are given row by row.
void layOutInitial(const FxParameter& p, TxConstant* c)
{
    c->initial.assign(size_t(c->registerCount) * 4, 0.0f);
    if (p.initial.kind != FxValue::Kind::Numbers || c->typeClass == TxConstantClass::Struct) return;
    const std::vector<double>& n = p.initial.numbers;
    uint32_t perElement = c->rows * c->columns;
    uint32_t elements = c->elements ? c->elements : 1;
    for (uint32_t e = 0; e < elements; ++e) {
        for (uint32_t r = 0; r < c->rows; ++r) {
            for (uint32_t col = 0; col < c->columns; ++col) {
                size_t index = size_t(e) * perElement + size_t(r) * c->columns + col;
                if (index >= n.size()) return;
                uint32_t reg = 0, comp = 0;
                if (c->typeClass == TxConstantClass::MatrixColumns) {
                    reg = e * c->columns + col;
                    comp = r;
                } else if (c->typeClass == TxConstantClass::MatrixRows) {
                    reg = e * c->rows + r;
                    comp = col;
                } else {
                    reg = e;
                    comp = col;
                }
                if (reg < c->registerCount) c->initial[size_t(reg) * 4 + comp] = static_cast<float>(n[index]);
            }
        }
    }
}

}  // namespace

TxCompileResult compileTextureShaderFunction(std::string_view source, const std::vector<FxMacro>& macros,
                                             const std::string& function, const FxShaderCache* cache)
{
    TxCompileResult r;
    FxParseResult parsed = parseEffectSource(source, macros);
    if (!parsed.ok) {
        r.error = parsed.error.format();
        return r;
    }
    const FxFunction* f = parsed.effect.findFunction(function);
    if (!f) {
        r.error = "no function named '" + function + "'";
        return r;
    }
    std::string wrapped = parsed.effect.source;
    if (!buildWrapper(*f, &wrapped, &r.error)) {
        r.error = "line " + std::to_string(f->line) + ": " + r.error;
        return r;
    }
    FxParseResult whole = parseEffect(std::move(wrapped));
    if (!whole.ok) {
        r.error = whole.error.format();
        return r;
    }
    FxShaderResult compiled = compileIsolated(whole.effect, FxCompileCall{"ps_3_0", kEntry, {}, f->line}, cache);
    if (!compiled.ok) {
        // Name the function the caller asked for, not the generated entry.
        std::string message = compiled.error.format();
        std::string generated = std::string("ps_3_0 ") + kEntry;
        size_t at = message.find(generated);
        if (at != std::string::npos) message.replace(at, generated.size(), "tx_1_0 " + function);
        r.error = message;
        return r;
    }
    if (!compiled.shader.samplers.empty()) {
        r.error = "line " + std::to_string(f->line) + ": texture shader function '" + function + "' samples '" +
                  compiled.shader.samplers.front().name + "'; texture shaders cannot read textures";
        return r;
    }
    r.code.glsl = compiled.shader.glsl;
    for (const FxUniformBinding& b : compiled.shader.uniforms) {
        bool frame = false;
        for (size_t i = 0; i < std::size(kFrameNames); ++i) {
            if (b.name == kFrameNames[i]) {
                r.code.frameRegisters[i] = static_cast<uint32_t>(b.firstRegister);
                frame = true;
            }
        }
        if (frame || b.parameterIndex < 0 || static_cast<size_t>(b.parameterIndex) >= whole.effect.parameters.size()) continue;
        const FxParameter& p = whole.effect.parameters[static_cast<size_t>(b.parameterIndex)];
        TxConstant c;
        c.name = p.name;
        c.base = baseOf(p.type);
        c.typeClass = static_cast<TxConstantClass>(p.type.typeClass);
        bool shapedClass = c.typeClass != TxConstantClass::Struct && c.typeClass != TxConstantClass::Object;
        c.rows = shapedClass ? static_cast<uint32_t>(p.type.rows) : 1;
        c.columns = shapedClass ? static_cast<uint32_t>(p.type.columns) : 1;
        c.elements = static_cast<uint32_t>(p.type.elements);
        c.firstRegister = static_cast<uint32_t>(b.firstRegister);
        c.registerCount = static_cast<uint32_t>(b.registerCount);
        layOutInitial(p, &c);
        r.code.constants.push_back(std::move(c));
    }
    r.ok = true;
    return r;
}

ShaderFunctionResult compileShaderFunction(std::string_view source, const std::vector<FxMacro>& macros,
                                           const std::string& function, const std::string& profile,
                                           const FxShaderCache* cache)
{
    ShaderFunctionResult r;
    if (!isVertexProfile(profile) && !isPixelProfile(profile)) {
        r.error = "unknown shader profile '" + profile + "'";
        return r;
    }
    FxParseResult parsed = parseEffectSource(source, macros);
    if (!parsed.ok) {
        r.error = parsed.error.format();
        return r;
    }
    const FxFunction* f = parsed.effect.findFunction(function);
    if (!f) {
        r.error = "no function named '" + function + "'";
        return r;
    }
    FxShaderResult compiled = compileIsolated(parsed.effect, FxCompileCall{profile, function, {}, f->line}, cache);
    if (!compiled.ok) {
        r.error = compiled.error.format();
        return r;
    }
    r.shader = std::move(compiled.shader);
    r.ok = true;
    return r;
}

}  // namespace qxfx
