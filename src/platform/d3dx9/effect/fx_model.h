#pragma once
// The parsed form of an effect file: global parameters with their types,
// semantics, annotations and initial values; structs and function
// signatures (bodies stay source text for the shader compiler); techniques
// and passes with their state assignments.

#include <cstddef>
#include <string>
#include <vector>

namespace qxfx {

enum class FxBaseType {
    Void, Bool, Int, Float, Half, Double, String,
    Texture, Texture1D, Texture2D, Texture3D, TextureCube,
    Sampler, Sampler1D, Sampler2D, Sampler3D, SamplerCube,
    VertexShader, PixelShader, Struct,
};

// As D3DXPARAMETER_CLASS.
enum class FxTypeClass { Scalar, Vector, MatrixRows, MatrixColumns, Object, Struct };

struct FxType {
    FxBaseType base = FxBaseType::Float;
    FxTypeClass typeClass = FxTypeClass::Scalar;
    int rows = 1;         // matrices: rows; vectors: 1
    int columns = 1;      // vectors: components; matrices: columns
    int elements = 0;     // array length, 0 when not an array
    int structIndex = -1; // into FxEffect::structs for Struct
    std::string text;     // the type as written (with row_major/column_major), for generated code

    bool isNumeric() const
    {
        return base == FxBaseType::Bool || base == FxBaseType::Int || base == FxBaseType::Float || base == FxBaseType::Half ||
               base == FxBaseType::Double;
    }
    bool isSampler() const { return base >= FxBaseType::Sampler && base <= FxBaseType::SamplerCube; }
    bool isTexture() const { return base >= FxBaseType::Texture && base <= FxBaseType::TextureCube; }
    bool isShader() const { return base == FxBaseType::VertexShader || base == FxBaseType::PixelShader; }
};

struct FxStructMember {
    std::string name;
    FxType type;
    std::string semantic;
};

struct FxStruct {
    std::string name;
    std::vector<FxStructMember> members;
    int line = 0;
};

// An initial value as written: constant numbers are folded by the parser
// (flattened in declaration order); anything else keeps its source text.
struct FxValue {
    enum class Kind { None, Numbers, String, Expression };
    Kind kind = Kind::None;
    std::vector<double> numbers;
    std::string text;  // the string, or the expression's source
};

// `compile profile Entry(args)`: args are source text, bound when compiled.
struct FxCompileCall {
    std::string profile;
    std::string entry;
    std::vector<std::string> arguments;
    int line = 0;
};

struct FxStateAssignment {
    enum class Kind {
        Numbers,     // constant value(s): 1, 0.5f, float4(...), 0x0000000F
        Word,        // a state value name: Linear, TRUE, CCW, SrcAlpha
        Parameter,   // names a parameter: <tex>, (tex), g_bUse, (vsArray[i])
        Compile,     // compile vs_2_0 Entry(args)
        Null,        // NULL shader or texture
        String,
        Expression,  // anything else, as source text
    };
    std::string name;  // canonical state name
    int index = -1;    // Name[index], -1 when not indexed
    Kind kind = Kind::Numbers;
    std::vector<double> numbers;
    std::string text;            // the value's source text (the word, string, or expression)
    std::string parameter;       // Parameter: the parameter's name
    std::string parameterIndex;  // Parameter: source of an [index] expression, if any
    FxCompileCall compile;
    int line = 0;
};

struct FxAnnotation {
    std::string name;
    FxType type;
    FxValue value;
};

struct FxParameter {
    std::string name;
    FxType type;
    std::string semantic;  // as written, empty when none
    bool isShared = false;
    bool isConst = false;
    bool isUniform = false;   // written `uniform` (every parameter is uniform)
    char registerKind = 0;    // from `: register(s3)`: 's', 'c', ...; 0 when none
    int registerIndex = -1;
    std::vector<FxAnnotation> annotations;
    FxValue initial;
    bool hasSamplerState = false;
    std::vector<FxStateAssignment> samplerStates;
    std::vector<FxCompileCall> shaders;  // shader parameters: one per element
    int line = 0;
};

struct FxFunctionParameter {
    std::string name;
    FxType type;
    std::string semantic;
    bool isIn = true;
    bool isOut = false;
    bool isUniform = false;
};

struct FxFunction {
    std::string name;
    FxType returnType;
    std::string returnSemantic;
    std::vector<FxFunctionParameter> parameters;
    bool hasBody = false;
    int line = 0;
};

struct FxPass {
    std::string name;
    std::vector<FxAnnotation> annotations;
    std::vector<FxStateAssignment> states;
    int line = 0;
};

struct FxTechnique {
    std::string name;
    std::vector<FxAnnotation> annotations;
    std::vector<FxPass> passes;
    int line = 0;
};

// A top-level declaration's place in the preprocessed source, so the shader
// compiler can rebuild the code around an entry point.
struct FxDeclaration {
    enum class Kind { Struct, Function, Static, Typedef, Parameter, Technique };
    Kind kind = Kind::Static;
    size_t begin = 0;  // byte range in FxEffect::source
    size_t end = 0;
    int index = -1;    // into structs / functions / parameters / techniques (first declarator)
    int count = 1;     // Parameter: how many parameters the declaration made
    int line = 0;
};

struct FxEffect {
    std::string source;  // the preprocessed text
    std::vector<FxStruct> structs;
    std::vector<FxParameter> parameters;
    std::vector<FxFunction> functions;
    std::vector<FxTechnique> techniques;
    std::vector<FxDeclaration> declarations;  // in source order

    const FxParameter* findParameter(const std::string& name) const
    {
        for (const FxParameter& p : parameters) if (p.name == name) return &p;
        return nullptr;
    }
    const FxFunction* findFunction(const std::string& name) const
    {
        for (const FxFunction& f : functions) if (f.name == name && f.hasBody) return &f;
        return nullptr;
    }
};

}  // namespace qxfx
