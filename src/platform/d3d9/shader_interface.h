#pragma once
// How the GLSL of shader objects meets the rest of the pipeline.
//
// Varyings are named by Direct3D usage, so that any vertex half links with
// any pixel half — two shader objects, or one shader object and the
// fixed-function half generated for the current state:
//
//   COLOR0, COLOR1      vec4  qx_color0, qx_color1
//   TEXCOORD0-7         vec4  qx_texcoord0 ... qx_texcoord7
//   FOG                 float qx_fog   (the fog factor: 1 unfogged, 0 fog colour)
//
// A vertex shader writes those it produces; the layer adds the ones it
// leaves out (colour 0 white, colour 1 and texture coordinates zero, fog 1),
// so the fixed-function pixel half can read them all. Fixed-function
// texture stage n reads qx_texcoordn, as Direct3D 9 requires each stage's
// TEXCOORDINDEX to stay at its default under a vertex shader.
//
// Names starting with qx_ are the layer's. Besides the constants (see
// shader_blob.h) it adds: float qx_fog_depth (vertex to pixel: clip z / w
// for table fog), uniforms qx_position_fixup, qx_clip_planes[6],
// qx_ps_state, qx_ps_fog_color, qx_ps_fog_params, and the function
// qx_user_main (the shader's own main, renamed).
//
// Wrapping: the vertex shader's main runs, then the layer's main writes
// gl_ClipDistance from the Direct3D clip position when clip planes are on
// (user clip planes are in clip space under a vertex shader), the fog
// depth, and maps the position to the layer's GL conventions. The pixel
// shader's main runs, then fog (unless the shader is of the ps_3_0 class,
// which fogs itself) and the alpha test are applied to its colour output:
// the vec4 output at location 0, or else the first vec4 output declared.
// Fog behind a pixel shader: with FOGTABLEMODE set, table fog from the
// pixel's depth (under a vertex shader its clip z / w; under the
// fixed-function vertex half w with a perspective projection, else z);
// otherwise the vertex half's fog factor (a vertex shader's FOG output, or
// the fixed-function vertex fog). The alpha test compares the 8-bit alpha
// with ALPHAREF, as the fixed-function pixel stage does.
// Float constants read only at fixed indices are compiled as uniforms of
// their own, qx_vs_c_N / qx_ps_c_N for register N; the layer sends either
// form. Each shader object is compiled in variants of what its wrapper adds
// (clipping; alpha test and fog source), so that a draw without them pays
// for none of it; the plain variant is compiled when the shader is made.

#include <string>

namespace qxd3d9 {

// Where the pixel stage behind a pixel shader takes its fog factor from.
enum PixelFogSource { kPixelFogOff = 0, kPixelFogVertex = 1, kPixelFogTable = 2 };

// What a wrapper adds, as a small number that tells variants apart.
inline constexpr unsigned kVertexVariantClip = 1;          // write gl_ClipDistance
inline constexpr unsigned kPixelVariantAlphaTest = 1;      // plus PixelFogSource << 1
inline unsigned pixelVariant(bool alphaTest, PixelFogSource fog) { return (alphaTest ? 1u : 0u) | unsigned(fog) << 1; }

// The vertex shader with the layer's main; false (and why) when the source
// has no main.
bool wrapVertexShader(const std::string& glsl, bool nativeDepth, unsigned variant, std::string* out,
                      std::string* error);
// The pixel shader with the layer's main; false (and why) without main or
// colour output.
bool wrapPixelShader(const std::string& glsl, unsigned variant, std::string* out, std::string* error);

// Whether the source mentions the identifier (whole words only).
bool mentionsIdentifier(const std::string& source, const std::string& name);

}  // namespace qxd3d9
