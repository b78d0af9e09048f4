// D3DXCompileShader and D3DXCompileShaderFromFileW: "tx_1_0" functions
// become texture shader code buffers, vertex and pixel profiles the
// Direct3D 9 layer's shader functions (GLSL with its constant table).
// Compiled shaders are kept in the on-disk shader cache effects use.
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/shader_blob.h"
#include "platform/d3dx9/effect/d3dx9shader.h"
#include "platform/d3dx9/effect/fx_shader_cache.h"
#include "platform/d3dx9/effect/fx_source_file.h"
#include "platform/d3dx9/effect/fx_texture_shader_compile.h"

namespace {

HRESULT putBuffer(const void* bytes, size_t size, ID3DXBuffer** out)
{
    if (!out) return D3D_OK;
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(size), out);
    if (SUCCEEDED(hr) && size) std::memcpy((*out)->GetBufferPointer(), bytes, size);
    return hr;
}

// The message as a zero-terminated string, as D3DX hands out its errors.
void putErrors(const std::string& message, ID3DXBuffer** errors)
{
    if (errors) putBuffer(message.c_str(), message.size() + 1, errors);
}

// UTF-16 to UTF-8.
std::string narrowPath(LPCWSTR path)
{
    std::string text;
    for (size_t i = 0; path[i]; ++i) {
        uint32_t c = path[i];
        if (c >= 0xd800 && c < 0xdc00 && path[i + 1] >= 0xdc00 && path[i + 1] < 0xe000) {
            c = 0x10000 + ((c - 0xd800) << 10) + (uint32_t(path[i + 1]) - 0xdc00);
            ++i;
        }
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += char(0xc0 | (c >> 6));
            text += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            text += char(0xe0 | (c >> 12));
            text += char(0x80 | ((c >> 6) & 0x3f));
            text += char(0x80 | (c & 0x3f));
        } else {
            text += char(0xf0 | (c >> 18));
            text += char(0x80 | ((c >> 12) & 0x3f));
            text += char(0x80 | ((c >> 6) & 0x3f));
            text += char(0x80 | (c & 0x3f));
        }
    }
    return text;
}

HRESULT compile(std::string_view source, const std::string& sourceName, const D3DXMACRO* defines, LPCSTR function,
                LPCSTR profile, ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    std::vector<qxfx::FxMacro> macros;
    for (const D3DXMACRO* m = defines; m && m->Name; ++m) macros.push_back({m->Name, m->Definition ? m->Definition : ""});
    std::string p = profile;
    auto failed = [&](const std::string& message) {
        putErrors(sourceName + ": " + message, errors);
        return E_FAIL;
    };
    const qxfx::FxShaderCache cache(qxfx::FxShaderCache::defaultFolder());
    if (p == "tx_1_0") {
        qxfx::TxCompileResult r = qxfx::compileTextureShaderFunction(source, macros, function, &cache);
        if (!r.ok) return failed(r.error);
        std::vector<uint32_t> words = qxfx::encodeTextureShaderCode(r.code);
        return putBuffer(words.data(), words.size() * 4, shader);
    }
    qxfx::ShaderFunctionResult r = qxfx::compileShaderFunction(source, macros, function, p, &cache);
    if (!r.ok) return failed(r.error);
    std::vector<qxd3d9::ShaderConstant> table;
    for (const qxfx::FxUniformBinding& u : r.shader.uniforms)
        table.push_back({u.name, qxd3d9::ShaderRegisterSet::Float4, UINT(u.firstRegister), UINT(u.registerCount)});
    for (const qxfx::FxSamplerBinding& s : r.shader.samplers)
        table.push_back({s.name, qxd3d9::ShaderRegisterSet::Sampler, UINT(s.unit), 1});
    bool vertex = r.shader.stage == qxfx::FxShaderStage::Vertex;
    bool model3 = !vertex && p.rfind("ps_3", 0) == 0;
    std::vector<DWORD> blob = qxd3d9::makeShaderBlob(vertex ? qxd3d9::kShaderBlobVertex : qxd3d9::kShaderBlobPixel,
                                                     r.shader.glsl, table, model3 ? qxd3d9::kShaderBlobModel3 : 0);
    return putBuffer(blob.data(), blob.size() * sizeof(DWORD), shader);
}

}  // namespace

HRESULT D3DXCompileShader(LPCSTR source, UINT sourceLength, const D3DXMACRO* defines, ID3DXInclude*, LPCSTR function,
                          LPCSTR profile, DWORD, ID3DXBuffer** shader, ID3DXBuffer** errors,
                          ID3DXConstantTable** constantTable)
{
    if (shader) *shader = nullptr;
    if (errors) *errors = nullptr;
    if (constantTable) *constantTable = nullptr;
    if (!source || !function || !profile) return D3DERR_INVALIDCALL;
    return compile(std::string_view(source, sourceLength), "memory", defines, function, profile, shader, errors);
}

HRESULT D3DXCompileShaderFromFileW(LPCWSTR file, const D3DXMACRO* defines, ID3DXInclude*, LPCSTR function,
                                   LPCSTR profile, DWORD, ID3DXBuffer** shader, ID3DXBuffer** errors,
                                   ID3DXConstantTable** constantTable)
{
    if (shader) *shader = nullptr;
    if (errors) *errors = nullptr;
    if (constantTable) *constantTable = nullptr;
    if (!file || !function || !profile) return D3DERR_INVALIDCALL;
    std::string path = narrowPath(file);
    std::string text;
    if (!qxfx::readSourceFile(path, &text)) {
        putErrors(path + ": cannot open the file", errors);
        return D3DXERR_INVALIDDATA;
    }
    return compile(text, path, defines, function, profile, shader, errors);
}
