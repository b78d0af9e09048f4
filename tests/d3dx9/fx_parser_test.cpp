// The effect parser: parameters, annotations, initial values, samplers,
// techniques and state assignments, and the messages for bad input.
#include <gtest/gtest.h>

#include "platform/d3dx9/effect/fx_parser.h"

using namespace qxfx;

namespace {

// Shared source for the first four tests, and their expected values trace back to it. COUNT is 3,
// so g_bones gets 3 * 2 = 6 elements and g_count gets 3. The SCALE macro makes g_scale 2.0 * 1.5 =
// 3.0, so the text given to parseEffectSource is preprocessed before it is parsed.
const char* kEffect = R"(
static const int COUNT = 3;
#define SCALE 2.0f
shared float4x4 g_mWorld : WORLD;
row_major float4x3 g_bones[COUNT * 2] : BONES;
column_major float3x4 g_cols;
const float g_scale = SCALE * 1.5;
uniform float4 g_color < string UIName = "Colour"; float UIMin = -1; int Steps[2] = {1, 2}; > = float4(1, -0.5f, 0x10, .25);
float2 g_offsets[2] = { {1, 2}, float2(3, 4) };
bool g_enabled = true;
int g_count = COUNT;
string g_name = "hello";
texture g_plain;
texture2D g_diffuse < string ResourceName = "a.dds"; >;
textureCUBE g_env;
texture3D g_volume;
struct Light { float3 dir; float4 colour; };
Light g_light;
sampler2D g_sampler : register(s3) = sampler_state
{
    Texture = <g_diffuse>;
    MinFilter = Linear;
    magfilter = POINT;
    AddressU = Wrap;
    MaxAnisotropy = 4;
};
float4 Shade(float4 p : POSITION, uniform bool bright, uniform int n) : COLOR0
{
    return p * (bright ? n : 1) * g_color;
}
struct VS_OUT { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VS_OUT Transform(float4 p : POSITION, out float fog : FOG) { VS_OUT o; o.pos = mul(p, g_mWorld); o.uv = p.xy; fog = 0; return o; }
VertexShader g_shaders[2] = { compile vs_2_0 Transform(), compile vs_3_0 Transform() };
technique Main < string Mode = "full"; >
{
    pass First
    {
        VertexShader = compile vs_1_1 Transform();
        PixelShader = compile ps_2_0 Shade(true, COUNT + 1);
        ZEnable = true;
        CullMode = CCW;
        ColorOp[1] = Modulate;
        Texture[0] = <g_env>;
        AlphaRef = 0x80;
        TextureFactor = g_count;
    }
    pass
    {
        VertexShader = (g_shaders[g_count]);
        PixelShader = NULL;
        BlendFactor = float4(0, 0.5, 1, 1);
    }
}
technique Second { pass p0 { FillMode = Wireframe; } }
)";

TEST(FxParser, ReadsParametersWithTypesSemanticsAndValues)
{
    FxParseResult r = parseEffectSource(kEffect);
    // On failure, the parser's own message from r.error.format() becomes the assertion text, so a
    // broken fixture shows where it broke.
    ASSERT_TRUE(r.ok) << r.error.format();
    const FxEffect& e = r.effect;
    // Static globals are code, not parameters.
    EXPECT_EQ(e.findParameter("COUNT"), nullptr);
    // Sixteen parameters, one for each global variable from g_mWorld to g_shaders. The static
    // COUNT, the macro, both structs and both functions are not parameters.
    ASSERT_EQ(e.parameters.size(), 16u);

    const FxParameter* world = e.findParameter("g_mWorld");
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(world->isShared);
    EXPECT_EQ(world->semantic, "WORLD");
    // There is no majority keyword here, yet the class is MatrixColumns, the same as for the
    // explicit column_major g_cols checked below.
    EXPECT_EQ(world->type.typeClass, FxTypeClass::MatrixColumns);
    EXPECT_EQ(world->type.rows, 4);
    EXPECT_EQ(world->type.columns, 4);

    const FxParameter* bones = e.findParameter("g_bones");
    // row_major selects MatrixRows. float4x3 gives 4 rows and 3 columns, and the text keeps the
    // modifier together with the type as written.
    EXPECT_EQ(bones->type.typeClass, FxTypeClass::MatrixRows);
    EXPECT_EQ(bones->type.rows, 4);
    EXPECT_EQ(bones->type.columns, 3);
    EXPECT_EQ(bones->type.elements, 6);
    EXPECT_EQ(bones->type.text, "row_major float4x3");
    EXPECT_EQ(e.findParameter("g_cols")->type.typeClass, FxTypeClass::MatrixColumns);

    const FxParameter* scale = e.findParameter("g_scale");
    EXPECT_TRUE(scale->isConst);
    EXPECT_EQ(scale->initial.numbers, std::vector<double>({3.0}));

    const FxParameter* color = e.findParameter("g_color");
    EXPECT_TRUE(color->isUniform);
    EXPECT_EQ(color->initial.kind, FxValue::Kind::Numbers);
    // Each literal form is converted: the f suffix is dropped, hex 0x10 becomes 16 and the
    // leading-dot .25 becomes 0.25.
    EXPECT_EQ(color->initial.numbers, std::vector<double>({1, -0.5, 16, 0.25}));
    // Annotations stay in source order. The third, int Steps[2], carries its array size in
    // type.elements and both of its values.
    ASSERT_EQ(color->annotations.size(), 3u);
    EXPECT_EQ(color->annotations[0].name, "UIName");
    EXPECT_EQ(color->annotations[0].type.base, FxBaseType::String);
    EXPECT_EQ(color->annotations[0].value.text, "Colour");
    EXPECT_EQ(color->annotations[1].value.numbers, std::vector<double>({-1}));
    EXPECT_EQ(color->annotations[2].type.elements, 2);
    EXPECT_EQ(color->annotations[2].value.numbers, std::vector<double>({1, 2}));

    // Inner braces and a float2 constructor flatten into one list in order: {1, 2} and then (3,
    // 4).
    EXPECT_EQ(e.findParameter("g_offsets")->initial.numbers, std::vector<double>({1, 2, 3, 4}));
    // Booleans are stored as numbers, with true as 1. g_count's initializer COUNT resolves through
    // the static const to 3.
    EXPECT_EQ(e.findParameter("g_enabled")->initial.numbers, std::vector<double>({1}));
    EXPECT_EQ(e.findParameter("g_count")->initial.numbers, std::vector<double>({3}));
    EXPECT_EQ(e.findParameter("g_name")->initial.kind, FxValue::Kind::String);
    EXPECT_EQ(e.findParameter("g_name")->initial.text, "hello");

    // Each texture keyword keeps its own base type instead of collapsing to Texture.
    EXPECT_EQ(e.findParameter("g_plain")->type.base, FxBaseType::Texture);
    EXPECT_EQ(e.findParameter("g_diffuse")->type.base, FxBaseType::Texture2D);
    EXPECT_EQ(e.findParameter("g_diffuse")->annotations.at(0).value.text, "a.dds");
    EXPECT_EQ(e.findParameter("g_env")->type.base, FxBaseType::TextureCube);
    EXPECT_EQ(e.findParameter("g_volume")->type.base, FxBaseType::Texture3D);

    const FxParameter* light = e.findParameter("g_light");
    ASSERT_EQ(light->type.base, FxBaseType::Struct);
    // structIndex is checked to be non-negative before the cast, because it indexes e.structs.
    // Member 1 is float4 colour, so its column count is 4.
    ASSERT_GE(light->type.structIndex, 0);
    const FxStruct& lightStruct = e.structs[static_cast<size_t>(light->type.structIndex)];
    EXPECT_EQ(lightStruct.name, "Light");
    ASSERT_EQ(lightStruct.members.size(), 2u);
    EXPECT_EQ(lightStruct.members[1].type.columns, 4);
}

TEST(FxParser, ReadsSamplerStatesAndRegisters)
{
    FxParseResult r = parseEffectSource(kEffect);
    ASSERT_TRUE(r.ok) << r.error.format();
    const FxParameter* s = r.effect.findParameter("g_sampler");
    ASSERT_NE(s, nullptr);
    // register(s3) is split into the letter 's' and the index 3.
    EXPECT_EQ(s->type.base, FxBaseType::Sampler2D);
    EXPECT_EQ(s->registerKind, 's');
    EXPECT_EQ(s->registerIndex, 3);
    ASSERT_TRUE(s->hasSamplerState);
    // The five assignments keep source order, which the indices below rely on.
    ASSERT_EQ(s->samplerStates.size(), 5u);
    EXPECT_EQ(s->samplerStates[0].name, "Texture");
    // Angle brackets around a name make a Parameter reference. A bare enum word such as Linear is
    // kept as text of kind Word.
    EXPECT_EQ(s->samplerStates[0].kind, FxStateAssignment::Kind::Parameter);
    EXPECT_EQ(s->samplerStates[0].parameter, "g_diffuse");
    EXPECT_EQ(s->samplerStates[1].kind, FxStateAssignment::Kind::Word);
    EXPECT_EQ(s->samplerStates[1].text, "Linear");
    // The source writes this state as magfilter, in lower case.
    EXPECT_EQ(s->samplerStates[2].name, "MagFilter");  // canonical spelling
    // MaxAnisotropy = 4 is the fifth assignment and is stored as the number 4.
    EXPECT_EQ(s->samplerStates[4].numbers, std::vector<double>({4}));
}

TEST(FxParser, ReadsFunctionsShadersTechniquesAndPasses)
{
    FxParseResult r = parseEffectSource(kEffect);
    ASSERT_TRUE(r.ok) << r.error.format();
    const FxEffect& e = r.effect;

    const FxFunction* shade = e.findFunction("Shade");
    ASSERT_NE(shade, nullptr);
    // The semantic after the parameter list, ": COLOR0", is the return semantic, while each
    // parameter keeps its own semantic.
    EXPECT_EQ(shade->returnSemantic, "COLOR0");
    ASSERT_EQ(shade->parameters.size(), 3u);
    EXPECT_EQ(shade->parameters[0].semantic, "POSITION");
    EXPECT_TRUE(shade->parameters[1].isUniform);
    const FxFunction* transform = e.findFunction("Transform");
    ASSERT_EQ(transform->parameters.size(), 2u);
    // out float fog sets isOut and clears isIn, so a parameter is not assumed to be an input.
    EXPECT_TRUE(transform->parameters[1].isOut);
    EXPECT_FALSE(transform->parameters[1].isIn);
    EXPECT_EQ(transform->returnType.base, FxBaseType::Struct);

    const FxParameter* shaders = e.findParameter("g_shaders");
    // The braced list of two compile expressions is stored as the parameter's shaders, one per
    // element.
    ASSERT_EQ(shaders->shaders.size(), 2u);
    EXPECT_EQ(shaders->shaders[1].profile, "vs_3_0");

    ASSERT_EQ(e.techniques.size(), 2u);
    const FxTechnique& main = e.techniques[0];
    EXPECT_EQ(main.name, "Main");
    EXPECT_EQ(main.annotations.at(0).value.text, "full");
    ASSERT_EQ(main.passes.size(), 2u);
    const FxPass& first = main.passes[0];
    EXPECT_EQ(first.name, "First");
    // Eight states in source order, and each check below is indexed by that order.
    ASSERT_EQ(first.states.size(), 8u);
    EXPECT_EQ(first.states[0].kind, FxStateAssignment::Kind::Compile);
    EXPECT_EQ(first.states[0].compile.profile, "vs_1_1");
    EXPECT_EQ(first.states[0].compile.entry, "Transform");
    // Transform() has no arguments, so the list is empty rather than holding one empty string.
    EXPECT_TRUE(first.states[0].compile.arguments.empty());
    // Arguments are kept as trimmed source text and are not evaluated, so COUNT + 1 stays as
    // written instead of becoming 4.
    EXPECT_EQ(first.states[1].compile.arguments, std::vector<std::string>({"true", "COUNT + 1"}));
    EXPECT_EQ(first.states[2].numbers, std::vector<double>({1}));
    EXPECT_EQ(first.states[3].text, "CCW");
    // ColorOp[1] is split into the name and index 1. Texture[0] likewise gives index 0 with the
    // parameter g_env.
    EXPECT_EQ(first.states[4].name, "ColorOp");
    EXPECT_EQ(first.states[4].index, 1);
    EXPECT_EQ(first.states[5].parameter, "g_env");
    EXPECT_EQ(first.states[5].index, 0);
    // 0x80 is read as hex, giving 128.
    EXPECT_EQ(first.states[6].numbers, std::vector<double>({128}));
    // A bare name that matches a parameter becomes a Parameter reference even without angle
    // brackets.
    EXPECT_EQ(first.states[7].kind, FxStateAssignment::Kind::Parameter);
    EXPECT_EQ(first.states[7].parameter, "g_count");

    const FxPass& second = main.passes[1];
    // An unnamed pass has an empty name.
    EXPECT_EQ(second.name, "");
    // The parenthesized g_shaders[g_count] is split into the array name and its index, and the
    // index is kept as the text g_count.
    EXPECT_EQ(second.states[0].kind, FxStateAssignment::Kind::Parameter);
    EXPECT_EQ(second.states[0].parameter, "g_shaders");
    EXPECT_EQ(second.states[0].parameterIndex, "g_count");
    // NULL has its own kind rather than being stored as a word or as zero.
    EXPECT_EQ(second.states[1].kind, FxStateAssignment::Kind::Null);
    EXPECT_EQ(second.states[2].numbers, std::vector<double>({0, 0.5, 1, 1}));
    EXPECT_EQ(e.techniques[1].passes.at(0).states.at(0).text, "Wireframe");
}

TEST(FxParser, KeepsDeclarationRangesForTheShaderCompiler)
{
    FxParseResult r = parseEffectSource(kEffect);
    ASSERT_TRUE(r.ok) << r.error.format();
    const FxEffect& e = r.effect;
    bool sawShade = false;
    for (const FxDeclaration& d : e.declarations) {
        // begin and end are offsets into e.source. end is exclusive, as the check on the last
        // character below shows.
        std::string text = e.source.substr(d.begin, d.end - d.begin);
        // For Function declarations, index points into e.functions.
        if (d.kind == FxDeclaration::Kind::Function && e.functions[static_cast<size_t>(d.index)].name == "Shade") {
            sawShade = true;
            // "float4 Shade" is 12 characters, so the range starts at the return type, and by the
            // next check it ends at the closing brace of the body.
            EXPECT_EQ(text.substr(0, 12), "float4 Shade");
            EXPECT_EQ(text.back(), '}');
        }
        if (d.kind == FxDeclaration::Kind::Static) {
            // The static range covers the whole statement, including its semicolon.
            EXPECT_EQ(text, "static const int COUNT = 3;");
        }
    }
    EXPECT_TRUE(sawShade);
}

TEST(FxParser, RejectsHostileInputWithAMessage)
{
    struct Bad {
        std::string source;
        const char* message;
    };
    // Each case pairs a source with a substring that the message must contain. The two-dimensional
    // case totals 65536 * 65536 = 4,294,967,296 elements. A pixel profile on VertexShader is
    // refused with the same message as an unknown profile. Nesting is limited both in initializers
    // (200 parentheses) and inside function bodies (300 parentheses or braces).
    const Bad cases[] = {
        {"technique T { pass P { ZEnable = true; }", "unterminated technique T"},
        {"technique T { pass P { ZEnable = true; ", "unterminated pass P"},
        {"technique T { pass P { Frobnicate = 1; } }", "unknown state 'Frobnicate' in pass P"},
        {"sampler s = sampler_state { ZEnable = true; };", "unknown state 'ZEnable'"},
        {"float4 F() { return 0;", "unterminated body of function F"},
        {"float big[100000000];", "out of range"},
        {"float big[65536][65536];", "out of range"},
        {"float bad[-1];", "out of range"},
        {"float bad[n];", "array size is not a constant"},
        {"flaot4 x;", "unknown type"},
        {"float4 F() : COLOR { return 0; } technique T { pass P { PixelShader = compile ps_9_9 F(); } }", "unknown or unsupported shader profile 'ps_9_9'"},
        {"float4 F() : COLOR { return 0; } technique T { pass P { VertexShader = compile ps_2_0 F(); } }", "unknown or unsupported shader profile 'ps_2_0'"},
        {"technique T { pass P { PixelShader = compile ps_2_0 Missing(); } }", "no function named 'Missing'"},
        {"technique T { pass P { PixelShader = asm { ps_1_1 }; } }", "assembly shaders are not supported"},
        {"technique T { pass P { Texture[0] = <nothing>; } }", "'nothing' is not a parameter"},
        {"float a = (1 + ;", "unterminated expression"},
        {"float a; float a;", "declared twice"},
        {"float4 x < string s = \"a\"; ", "unterminated annotation block"},
        {"float x = " + std::string(200, '(') + "1" + std::string(200, ')') + ";", "nested too deeply"},
        {"struct S { float a; ", "unterminated struct S"},
        {"float4 F() { return " + std::string(300, '(') + "1" + std::string(300, ')') + "; }", "function F nested too deeply"},
        {"void F() " + std::string(300, '{') + std::string(300, '}'), "function F nested too deeply"},
        {"texture t = \"unterminated;", "unterminated string"},
    };
    // Every case must fail, name the problem and report a line above zero, so no error goes out
    // without a position.
    for (const Bad& c : cases) {
        FxParseResult r = parseEffectSource(c.source);
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << c.source << "\n gave: " << r.error.format();
        EXPECT_GT(r.error.line, 0) << c.source;
    }
}

}  // namespace

namespace {

// Many declarations and states parse in time linear in their number (a
// quadratic lookup would take minutes here).
TEST(FxParser, ManyDeclarationsStayFast)
{
    std::string source;
    // Builds 20000 parameters, one per line, then one pass with 20000 TextureFactor states. Each
    // state names a different parameter, so every state needs its own lookup.
    for (int i = 0; i < 20000; ++i) source += "float p" + std::to_string(i) + ";\n";
    source += "technique T { pass P {";
    for (int i = 0; i < 20000; ++i) source += " TextureFactor = p" + std::to_string(i) + ";";
    source += " } }";
    FxParseResult r = parseEffectSource(source);
    ASSERT_TRUE(r.ok) << r.error.format();
    EXPECT_EQ(r.effect.parameters.size(), 20000u);
    // The last state names p19999, which shows the states kept their order and none were dropped.
    EXPECT_EQ(r.effect.techniques[0].passes[0].states.back().parameter, "p19999");
}

}  // namespace
