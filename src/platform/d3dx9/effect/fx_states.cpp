#include "platform/d3dx9/effect/fx_states.h"

#include "platform/d3dx9/effect/fx_lexer.h"

namespace qxfx {

namespace {

constexpr const char* kSamplerStates[] = {
    "Texture", "AddressU", "AddressV", "AddressW", "BorderColor", "MagFilter", "MinFilter", "MipFilter",
    "MipMapLodBias", "MaxMipLevel", "MaxAnisotropy", "SRGBTexture", "ElementIndex", "DMapOffset",
};

constexpr const char* kPassStates[] = {
    // Render states.
    "ZEnable", "FillMode", "ShadeMode", "ZWriteEnable", "AlphaTestEnable", "LastPixel", "SrcBlend", "DestBlend",
    "CullMode", "ZFunc", "AlphaRef", "AlphaFunc", "DitherEnable", "AlphaBlendEnable", "FogEnable", "SpecularEnable",
    "FogColor", "FogTableMode", "FogStart", "FogEnd", "FogDensity", "RangeFogEnable", "StencilEnable", "StencilFail",
    "StencilZFail", "StencilPass", "StencilFunc", "StencilRef", "StencilMask", "StencilWriteMask", "TextureFactor",
    "Wrap0", "Wrap1", "Wrap2", "Wrap3", "Wrap4", "Wrap5", "Wrap6", "Wrap7", "Wrap8", "Wrap9", "Wrap10", "Wrap11",
    "Wrap12", "Wrap13", "Wrap14", "Wrap15", "Clipping", "Lighting", "Ambient", "FogVertexMode", "ColorVertex",
    "LocalViewer", "NormalizeNormals", "DiffuseMaterialSource", "SpecularMaterialSource", "AmbientMaterialSource",
    "EmissiveMaterialSource", "VertexBlend", "ClipPlaneEnable", "PointSize", "PointSize_Min", "PointSpriteEnable",
    "PointScaleEnable", "PointScale_A", "PointScale_B", "PointScale_C", "MultiSampleAntialias", "MultiSampleMask",
    "PatchEdgeStyle", "DebugMonitorToken", "PointSize_Max", "IndexedVertexBlendEnable", "ColorWriteEnable",
    "TweenFactor", "BlendOp", "PositionDegree", "NormalDegree", "ScissorTestEnable", "SlopeScaleDepthBias",
    "AntialiasedLineEnable", "MinTessellationLevel", "MaxTessellationLevel", "AdaptiveTess_X", "AdaptiveTess_Y",
    "AdaptiveTess_Z", "AdaptiveTess_W", "EnableAdaptiveTessellation", "TwoSidedStencilMode", "CCW_StencilFail",
    "CCW_StencilZFail", "CCW_StencilPass", "CCW_StencilFunc", "ColorWriteEnable1", "ColorWriteEnable2",
    "ColorWriteEnable3", "BlendFactor", "SRGBWriteEnable", "DepthBias", "SeparateAlphaBlendEnable", "SrcBlendAlpha",
    "DestBlendAlpha", "BlendOpAlpha",
    // Texture stage states (indexed by stage).
    "ColorOp", "ColorArg0", "ColorArg1", "ColorArg2", "AlphaOp", "AlphaArg0", "AlphaArg1", "AlphaArg2", "ResultArg",
    "BumpEnvMat00", "BumpEnvMat01", "BumpEnvMat10", "BumpEnvMat11", "TexCoordIndex", "BumpEnvLScale",
    "BumpEnvLOffset", "TextureTransformFlags", "Constant",
    // Sampler states and textures (indexed by sampler).
    "Texture", "Sampler", "AddressU", "AddressV", "AddressW", "BorderColor", "MagFilter", "MinFilter", "MipFilter",
    "MipMapLodBias", "MaxMipLevel", "MaxAnisotropy", "SRGBTexture", "ElementIndex", "DMapOffset",
    // Shaders and their constants.
    "VertexShader", "PixelShader", "VertexShaderConstant", "VertexShaderConstantF", "VertexShaderConstantB",
    "VertexShaderConstantI", "VertexShaderConstant1", "VertexShaderConstant2", "VertexShaderConstant3",
    "VertexShaderConstant4", "PixelShaderConstant", "PixelShaderConstantF", "PixelShaderConstantB",
    "PixelShaderConstantI", "PixelShaderConstant1", "PixelShaderConstant2", "PixelShaderConstant3",
    "PixelShaderConstant4", "FVF", "NPatchMode",
    // Lights, material, transforms, clip planes.
    "LightType", "LightDiffuse", "LightSpecular", "LightAmbient", "LightPosition", "LightDirection", "LightRange",
    "LightFalloff", "LightAttenuation0", "LightAttenuation1", "LightAttenuation2", "LightTheta", "LightPhi",
    "LightEnable", "MaterialDiffuse", "MaterialAmbient", "MaterialSpecular", "MaterialEmissive", "MaterialPower",
    "WorldTransform", "ViewTransform", "ProjectionTransform", "TextureTransform", "ClipPlane",
};

template <size_t N>
const char* find(const char* const (&table)[N], std::string_view name)
{
    for (const char* s : table) if (equalsNoCase(s, name)) return s;
    return nullptr;
}

constexpr const char* kVertexProfiles[] = {"vs_1_1", "vs_2_0", "vs_2_a", "vs_2_sw", "vs_3_0"};
constexpr const char* kPixelProfiles[] = {"ps_1_1", "ps_1_2", "ps_1_3", "ps_1_4", "ps_2_0", "ps_2_a", "ps_2_b", "ps_2_sw", "ps_3_0"};

}  // namespace

const char* findPassState(std::string_view name) { return find(kPassStates, name); }
const char* findSamplerState(std::string_view name) { return find(kSamplerStates, name); }
bool isVertexProfile(std::string_view profile) { return find(kVertexProfiles, profile) != nullptr; }
bool isPixelProfile(std::string_view profile) { return find(kPixelProfiles, profile) != nullptr; }

}  // namespace qxfx
