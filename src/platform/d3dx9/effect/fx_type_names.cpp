#include "platform/d3dx9/effect/fx_type_names.h"

#include "platform/d3dx9/effect/fx_lexer.h"

namespace qxfx {

bool builtinType(const std::string& name, FxType* type)
{
    struct Object { const char* name; FxBaseType base; };
    static const Object objects[] = {
        {"string", FxBaseType::String}, {"texture", FxBaseType::Texture}, {"texture1D", FxBaseType::Texture1D},
        {"texture2D", FxBaseType::Texture2D}, {"texture3D", FxBaseType::Texture3D}, {"textureCUBE", FxBaseType::TextureCube},
        {"sampler", FxBaseType::Sampler}, {"sampler1D", FxBaseType::Sampler1D}, {"sampler2D", FxBaseType::Sampler2D},
        {"sampler3D", FxBaseType::Sampler3D}, {"samplerCUBE", FxBaseType::SamplerCube},
        {"VertexShader", FxBaseType::VertexShader}, {"PixelShader", FxBaseType::PixelShader},
    };
    for (const Object& o : objects) {
        if (equalsNoCase(name, o.name)) {
            *type = FxType();
            type->base = o.base;
            type->typeClass = FxTypeClass::Object;
            return true;
        }
    }
    if (name == "void") {
        *type = FxType();
        type->base = FxBaseType::Void;
        type->typeClass = FxTypeClass::Object;
        return true;
    }
    if (name == "vector" || name == "matrix") {
        *type = FxType();
        type->typeClass = name == "vector" ? FxTypeClass::Vector : FxTypeClass::MatrixColumns;
        type->rows = name == "vector" ? 1 : 4;
        type->columns = 4;
        return true;
    }
    struct Scalar { const char* name; FxBaseType base; };
    static const Scalar scalars[] = {
        {"float", FxBaseType::Float}, {"half", FxBaseType::Half}, {"double", FxBaseType::Double},
        {"int", FxBaseType::Int}, {"uint", FxBaseType::Int}, {"dword", FxBaseType::Int}, {"bool", FxBaseType::Bool},
    };
    for (const Scalar& s : scalars) {
        std::string base = s.name;
        if (name.compare(0, base.size(), base) != 0) continue;
        std::string rest = name.substr(base.size());
        FxType t;
        t.base = s.base;
        if (rest.empty()) {
            t.typeClass = FxTypeClass::Scalar;
        } else if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
            t.typeClass = FxTypeClass::Vector;
            t.columns = rest[0] - '0';
        } else if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' && rest[2] <= '4') {
            t.typeClass = FxTypeClass::MatrixColumns;
            t.rows = rest[0] - '0';
            t.columns = rest[2] - '0';
        } else {
            continue;
        }
        *type = t;
        return true;
    }
    return false;
}

}  // namespace qxfx
