/*
 * Writes GLSL 3.30 source for a fixed-function key. Both programs begin with the same uniform
 * declarations, whose QxFixed block must match FixedBlock member for member. The vertex program
 * does blending, lighting, fog factor, clip distances and texture coordinates, and hands them on
 * as qx_color0/1, qx_fog, qx_fog_depth and qx_texcoordN. The fragment program runs the texture
 * stages into current or temp, then adds specular, fog and the alpha test. Only key fields shape
 * the text; light and stage loops are unrolled with constant indices, and all values arrive as
 * uniforms.
 */
#include "platform/d3d9/ffp_glsl.h"

#include <string>

#include "platform/d3d9/ffp_blocks.h"

namespace qxd3d9 {

const char* fixedFunctionBlocksGlsl() {
  // Under std140 each vec4 takes 16 bytes and each mat4 64, the same as the float[4] and float[16]
  // members of FixedBlock, so the array lengths here must equal its constants.
  return R"(uniform mat4 worldView[4];
uniform mat4 normalMatrix[4];
uniform mat4 projection;
uniform vec4 pixelFixup;
uniform vec4 viewportScale;
uniform vec4 depthMap;
layout(std140) uniform QxFixed {
  vec4 lightDiffuse[8];
  vec4 lightSpecular[8];
  vec4 lightAmbient[8];
  vec4 lightPosition[8];
  vec4 lightDirection[8];
  vec4 lightAttenuation[8];
  vec4 lightSpot[8];
  vec4 materialDiffuse;
  vec4 materialAmbient;
  vec4 materialSpecular;
  vec4 materialEmissive;
  vec4 materialPower;
  vec4 globalAmbient;
  vec4 fogColor;
  vec4 fogParams;
  vec4 textureFactor;
  vec4 stageConstant[8];
  vec4 alphaRef;
  vec4 clipPlane[6];
  mat4 textureMatrix[8];
};
)";
}

namespace {

std::string num(int i) { return std::to_string(i); }

bool stageSamples(const FixedFunctionStage& s) { return s.texture != TextureKind::None; }

// A vertex half feeds an application's pixel shader every stage's
// coordinates; a whole program only those its stages sample with.
bool outputsTexCoord(const FixedFunctionKey& k, int stage) {
  return k.half == kFixedVertexHalf || stageSamples(k.stages[stage]);
}

// The fog factor of a distance `d` for a fog mode.
std::string fogFactor(int mode, const std::string& d) {
  // Linear example: start 10, end 110, distance 60 gives (110 - 60) / 100 = 0.5. A factor of 1
  // means no fog colour; unknown modes get that.
  switch (mode) {
    case D3DFOG_LINEAR: return "(fogParams.y - " + d + ") / (fogParams.y - fogParams.x)";
    case D3DFOG_EXP: return "exp(-fogParams.z * " + d + ")";
    case D3DFOG_EXP2: return "exp(-(fogParams.z * " + d + ") * (fogParams.z * " + d + "))";
    default: return "1.0";
  }
}

// The material colour source of lighting: vertex colour 1 or 2 when the
// vertex has it and COLORVERTEX is on, else the material.
std::string materialSource(const FixedFunctionKey& k, int source, const char* material) {
  // c0 and c1 are the vertex colours, or white and black defaults when absent.
  if (k.colorVertex && source == D3DMCS_COLOR1 && k.hasColor0) return "c0";
  if (k.colorVertex && source == D3DMCS_COLOR2 && k.hasColor1) return "c1";
  return material;
}

void lightingCode(const FixedFunctionKey& k, std::string& s) {
  s += "  vec4 md = " + materialSource(k, k.diffuseSource, "materialDiffuse") + ";\n";
  s += "  vec4 ma = " + materialSource(k, k.ambientSource, "materialAmbient") + ";\n";
  s += "  vec4 ms = " + materialSource(k, k.specularSource, "materialSpecular") + ";\n";
  s += "  vec4 me = " + materialSource(k, k.emissiveSource, "materialEmissive") + ";\n";
  s += "  vec3 ambientSum = vec3(0.0), diffuseSum = vec3(0.0), specularSum = vec3(0.0);\n";
  // Without a local viewer a constant view-space direction stands in for the direction to the eye.
  s += k.localViewer ? "  vec3 toViewer = normalize(-eye.xyz);\n" : "  vec3 toViewer = vec3(0.0, 0.0, -1.0);\n";
  // One block per enabled light, in the order fillFixedBlock fills the light arrays.
  for (int i = 0; i < k.lightCount; ++i) {
    std::string n = num(i);
    s += "  {\n    vec3 L; float atten = 1.0;\n";
    if (k.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
      s += "    L = lightDirection[" + n + "].xyz;\n";
    } else {
      s += "    vec3 d = lightPosition[" + n + "].xyz - eye.xyz;\n";
      // The max keeps a vertex sitting on the light from dividing by zero.
      s += "    float dist = length(d);\n    L = d / max(dist, 1e-20);\n";
      s += "    vec3 at = lightAttenuation[" + n + "].xyz;\n";
      // Range is in position.w. Example: a0 = 1, a1 = 0, a2 = 0.01 at distance 10 gives 1 / (1 +
      // 1) = 0.5.
      s += "    atten = dist > lightPosition[" + n + "].w ? 0.0 : 1.0 / max(at.x + at.y * dist + at.z * dist * dist, 1e-20);\n";
      if (k.lightTypes[i] == D3DLIGHT_SPOT) {
        s += "    float rho = dot(-L, lightDirection[" + n + "].xyz);\n";
        s += "    vec2 cone = lightSpot[" + n + "].xy;\n";
        // cone.x is cos(theta/2), cone.y cos(phi/2): inside the inner cone 1, outside the outer 0,
        // between them the normalized position raised to Falloff; with falloff 1, halfway gives
        // 0.5.
        s += "    float spot = rho > cone.x ? 1.0 : (rho <= cone.y ? 0.0 : pow(max((rho - cone.y) / (cone.x - cone.y), 0.0), lightAttenuation[" + n + "].w));\n";
        s += "    atten *= spot;\n";
      }
    }
    s += "    float nDotL = max(dot(normal, L), 0.0);\n";
    s += "    ambientSum += lightAmbient[" + n + "].rgb * atten;\n";
    s += "    diffuseSum += lightDiffuse[" + n + "].rgb * nDotL * atten;\n";
    if (k.specular) {
      s += "    if (nDotL > 0.0) {\n";
      // Blinn half vector between light and viewer directions.
      s += "      float nDotH = max(dot(normal, normalize(L + toViewer)), 0.0);\n";
      // A power of 0 gives 1 directly instead of pow(x, 0).
      s += "      specularSum += lightSpecular[" + n + "].rgb * (materialPower.x > 0.0 ? pow(nDotH, materialPower.x) : 1.0) * atten;\n";
      s += "    }\n";
    }
    s += "  }\n";
  }
  // Alpha of the diffuse result is the diffuse source's alpha; specular alpha likewise comes from
  // its source.
  s += "  qx_color0 = clamp(vec4(me.rgb + ma.rgb * (globalAmbient.rgb + ambientSum) + md.rgb * diffuseSum, md.a), 0.0, 1.0);\n";
  s += "  qx_color1 = clamp(vec4(ms.rgb * specularSum, ms.a), 0.0, 1.0);\n";
}

// Vertex texture set `index` extended the way Direct3D feeds it to a texture
// matrix: the component after the last is 1, the rest 0.
std::string expandedTexCoord(const FixedFunctionKey& k, int index) {
  // Sizes 1 to 4 come from the declaration; 0 (absent set) yields zero.
  std::string t = "inTex" + num(index);
  switch (k.texCoordSize[index]) {
    case 1: return "vec4(" + t + ".x, 1.0, 0.0, 0.0)";
    case 2: return "vec4(" + t + ".xy, 1.0, 0.0)";
    case 3: return "vec4(" + t + ".xyz, 1.0)";
    case 4: return t;
    default: return "vec4(0.0)";
  }
}

std::string generatedTexCoord(const FixedFunctionKey& k, const FixedFunctionStage& st) {
  // Screen-space vertices have no normal or eye position, so generation modes are ignored.
  if (k.pretransformed) return expandedTexCoord(k, st.coordIndex);
  switch (st.coordGen) {
    // coordGen is the D3DTSS_TCI_* value shifted down 16: 1 camera-space normal, 2 camera-space
    // position, 3 reflection vector, 4 sphere map.
    case 1: return "vec4(normal, 1.0)";
    case 2: return "vec4(eye.xyz, 1.0)";
    case 3: return "vec4(reflect(normalize(eye.xyz), normal), 1.0)";
    case 4:
      return "vec4(sphereMap(reflect(normalize(eye.xyz), normal)), 0.0, 1.0)";
    default: return expandedTexCoord(k, st.coordIndex);
  }
}

}  // namespace

std::string fixedFunctionVertexGlsl(const FixedFunctionKey& k, bool nativeDepth) {
  std::string s = "#version 330 core\n";
  s += fixedFunctionBlocksGlsl();
  s += "layout(location = 0) in vec4 inPosition;\n";
  s += "layout(location = 1) in vec4 inWeights;\n";
  s += "layout(location = 3) in vec3 inNormal;\n";
  s += "layout(location = 5) in vec4 inColor0;\n";
  s += "layout(location = 6) in vec4 inColor1;\n";
  // Texture set i is at attribute 7 + i and is declared only when the vertex has it.
  for (int i = 0; i < 8; ++i)
    if (k.texCoordSize[i]) s += "layout(location = " + num(7 + i) + ") in vec4 inTex" + num(i) + ";\n";
  // The varyings follow shader_interface.h, so either half links with an
  // application's shader. Flat shading only where both halves are ours.
  const char* interp = k.flatShade ? "flat out" : "out";
  s += std::string(interp) + " vec4 qx_color0;\n" + interp + " vec4 qx_color1;\n";
  s += "out float qx_fog;\nout float qx_fog_depth;\n";
  for (int i = 0; i < k.stageCount; ++i)
    if (outputsTexCoord(k, i)) s += "out vec4 qx_texcoord" + num(i) + ";\n";
  // The clip-distance array is declared only when some plane is enabled; all six entries are then
  // written.
  if (k.clipPlanes) s += "out float gl_ClipDistance[6];\n";
  // Sphere map: m = 2·sqrt(rx² + ry² + (rz + 1)²), and the coordinate is r.xy / m + 0.5.
  s += "vec2 sphereMap(vec3 r) {\n  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n"
       "  return r.xy / max(m, 1e-20) + 0.5;\n}\n";
  s += "void main() {\n";
  s += std::string("  vec4 c0 = ") + (k.hasColor0 ? "inColor0" : "vec4(1.0)") + ";\n";
  s += std::string("  vec4 c1 = ") + (k.hasColor1 ? "inColor1" : "vec4(0.0)") + ";\n";
  s += "  vec4 eye = vec4(0.0, 0.0, 0.0, 1.0);\n  vec3 normal = vec3(0.0, 0.0, 1.0);\n";
  if (k.pretransformed) {
    // Screen-space vertices: pixel centres sit on integer coordinates.
    s += "  float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;\n";
    // Example: viewport X = 0, width 640, x = 319.5 gives 320 · 2/640 - 1 = 0.
    s += "  vec2 ndc = (inPosition.xy + 0.5 - viewportScale.zw) * viewportScale.xy - 1.0;\n";
    s += "  float z = (inPosition.z - depthMap.x) * depthMap.y;\n";
    s += nativeDepth ? "" : "  z = 2.0 * z - 1.0;\n";
    s += "  gl_Position = vec4(ndc, z, 1.0) * w;\n";
    s += "  qx_color0 = c0;\n  qx_color1 = c1;\n";
    // User clip planes do not apply to screen-space vertices.
    if (k.clipPlanes)
      for (int i = 0; i < 6; ++i) s += "  gl_ClipDistance[" + num(i) + "] = 1.0;\n";
  } else {
    s += "  vec4 pos = inPosition;\n";
    // With n blend weights, n + 1 matrices are used; the last weight is 1 minus the others.
    // Weights 0.3 and 0.5 give a last weight of 0.2.
    int blend = k.blendWeights;
    if (blend == 0) {
      s += "  eye = worldView[0] * pos;\n";
      if (k.hasNormal) s += "  normal = mat3(normalMatrix[0]) * inNormal;\n";
    } else {
      s += "  float weights[4];\n  float last = 1.0;\n";
      for (int i = 0; i < blend; ++i) {
        std::string c = std::string(1, "xyzw"[i]);
        // Weights the vertex lacks read as 0, leaving the remainder to the last matrix.
        s += "  weights[" + num(i) + "] = " + (i < k.vertexWeights ? "inWeights." + c : std::string("0.0")) + ";\n";
        s += "  last -= weights[" + num(i) + "];\n";
      }
      s += "  weights[" + num(blend) + "] = last;\n";
      s += "  eye = vec4(0.0);\n  normal = vec3(0.0);\n";
      for (int i = 0; i <= blend; ++i) {
        s += "  eye += weights[" + num(i) + "] * (worldView[" + num(i) + "] * pos);\n";
        if (k.hasNormal) s += "  normal += weights[" + num(i) + "] * (mat3(normalMatrix[" + num(i) + "]) * inNormal);\n";
      }
    }
    // Normalizing comes after blending, since a weighted sum of normals is not unit length.
    if (k.normalizeNormals) s += "  normal = normalize(normal);\n";
    s += "  gl_Position = projection * eye;\n";
    if (k.lighting)
      lightingCode(k, s);
    else
      s += "  qx_color0 = c0;\n  qx_color1 = c1;\n";
    // Disabled planes get 1.0, which never clips.
    for (int i = 0; i < 6; ++i)
      if (k.clipPlanes & (1 << i))
        s += "  gl_ClipDistance[" + num(i) + "] = dot(eye, clipPlane[" + num(i) + "]);\n";
      else if (k.clipPlanes)
        s += "  gl_ClipDistance[" + num(i) + "] = 1.0;\n";
  }
  // Fog: a depth for table fog, computed per pixel; else a per-vertex
  // factor (the specular alpha when vertex fog is off).
  if (k.pretransformed)
    s += "  qx_fog_depth = depthMap.w > 0.5 ? w : inPosition.z;\n";
  else
    s += "  qx_fog_depth = depthMap.w > 0.5 ? gl_Position.w : gl_Position.z / gl_Position.w;\n";
  // Vertex fog is computed only when table fog is off; otherwise qx_fog carries the specular
  // alpha.
  if (k.fogEnable && k.fogTableMode == D3DFOG_NONE && k.fogVertexMode != D3DFOG_NONE && !k.pretransformed) {
    // Range fog uses the true distance to the eye, plain fog only the depth along z.
    std::string d = k.rangeFog ? "length(eye.xyz)" : "abs(eye.z)";
    s += "  qx_fog = clamp(" + fogFactor(k.fogVertexMode, d) + ", 0.0, 1.0);\n";
  } else {
    s += "  qx_fog = c1.a;\n";
  }
  for (int i = 0; i < k.stageCount; ++i) {
    const FixedFunctionStage& st = k.stages[i];
    if (!outputsTexCoord(k, i)) continue;
    std::string coord = generatedTexCoord(k, st);
    // The texture matrix applies only when the stage enables a transform count.
    if (st.transformCount) coord = "textureMatrix[" + num(i) + "] * " + coord;
    s += "  qx_texcoord" + num(i) + " = " + coord + ";\n";
  }
  if (!k.pretransformed) {
    // Images are stored top row first: flip y, and move by half a pixel so
    // that pixel centres fall where Direct3D 9 puts them.
    s += "  gl_Position.y = -gl_Position.y;\n";
    // The offset is scaled by w because it is added before the perspective divide.
    s += "  gl_Position.xy += pixelFixup.xy * gl_Position.w;\n";
    // 2z - w in clip space becomes 2(z/w) - 1 after the divide, mapping [0, 1] to [-1, 1].
    if (!nativeDepth) s += "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n";
  }
  s += "}\n";
  return s;
}

namespace {

// The selector picks the source; alpha replicate applies first, then complement, so TEXTURE |
// COMPLEMENT on stage 0 gives (1.0 - tex0).
std::string argument(int arg, int stage, bool hasTexture) {
  std::string v;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: v = "diffuse"; break;
    case D3DTA_CURRENT: v = "current"; break;
    // A stage with no texture reads its texture argument as white.
    case D3DTA_TEXTURE: v = hasTexture ? "tex" + num(stage) : "vec4(1.0)"; break;
    case D3DTA_TFACTOR: v = "textureFactor"; break;
    case D3DTA_SPECULAR: v = "specular"; break;
    case D3DTA_TEMP: v = "temp"; break;
    case D3DTA_CONSTANT: v = "stageConstant[" + num(stage) + "]"; break;
    default: v = "vec4(1.0)"; break;
  }
  if (arg & D3DTA_ALPHAREPLICATE) v = "vec4(" + v + ".a)";
  if (arg & D3DTA_COMPLEMENT) v = "(1.0 - " + v + ")";
  return v;
}

// One texture operation on arguments a0, a1, a2 (vec4 expressions), taking
// the channels `ch` (".rgb" or ".a").
std::string operation(int op, const std::string& a0, const std::string& a1, const std::string& a2,
                      const std::string& ch, int stage, bool hasTexture) {
  // Arguments are parenthesized before the channel swizzle so complemented or replicated
  // expressions are swizzled whole.
  std::string A0 = "(" + a0 + ")" + ch, A1 = "(" + a1 + ")" + ch, A2 = "(" + a2 + ")" + ch;
  std::string texAlpha = hasTexture ? "tex" + num(stage) + ".a" : "1.0";
  bool color = ch == ".rgb";
  switch (op) {
    case D3DTOP_SELECTARG1: return A1;
    case D3DTOP_SELECTARG2: return A2;
    case D3DTOP_MODULATE: return A1 + " * " + A2;
    case D3DTOP_MODULATE2X: return A1 + " * " + A2 + " * 2.0";
    case D3DTOP_MODULATE4X: return A1 + " * " + A2 + " * 4.0";
    case D3DTOP_ADD: return A1 + " + " + A2;
    case D3DTOP_ADDSIGNED: return A1 + " + " + A2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(" + A1 + " + " + A2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return A1 + " - " + A2;
    case D3DTOP_ADDSMOOTH: return A1 + " + " + A2 + " - " + A1 + " * " + A2;
    // mix(A2, A1, a) equals A1·a + A2·(1 - a), so arg1 is weighted by the alpha.
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + A2 + ", " + A1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + A2 + ", " + A1 + ", " + texAlpha + ")";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + A2 + ", " + A1 + ", textureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return A1 + " + " + A2 + " * (1.0 - " + texAlpha + ")";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + A2 + ", " + A1 + ", current.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
      // These four ops define only colour; for alpha they pass arg1 through.
      return color ? A1 + " + (" + a1 + ").a * " + A2 : A1;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
      return color ? A1 + " * " + A2 + " + (" + a1 + ").a" : A1;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
      return color ? "(1.0 - (" + a1 + ").a) * " + A2 + " + " + A1 : A1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
      return color ? "(1.0 - " + A1 + ") * " + A2 + " + (" + a1 + ").a" : A1;
    case D3DTOP_DOTPRODUCT3: {
      // Both arguments are mapped from 0..1 to -1..1 before the dot; the result fills every
      // channel.
      std::string d = "dot((" + a1 + ").rgb * 2.0 - 1.0, (" + a2 + ").rgb * 2.0 - 1.0)";
      return color ? "vec3(" + d + ")" : d;
    }
    case D3DTOP_MULTIPLYADD: return A0 + " + " + A1 + " * " + A2;
    // arg0 weights arg1 against arg2.
    case D3DTOP_LERP: return "mix(" + A2 + ", " + A1 + ", " + A0 + ")";
    default: return A1;  // PREMODULATE and the bump-map ops: pass the first argument
  }
}

// Unknown comparison functions pass, as ALWAYS does.
std::string compare(int func, const std::string& a, const std::string& b) {
  switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return a + " < " + b;
    case D3DCMP_EQUAL: return a + " == " + b;
    case D3DCMP_LESSEQUAL: return a + " <= " + b;
    case D3DCMP_GREATER: return a + " > " + b;
    case D3DCMP_NOTEQUAL: return a + " != " + b;
    case D3DCMP_GREATEREQUAL: return a + " >= " + b;
    default: return "true";
  }
}

std::string sampleCall(const FixedFunctionStage& st, int i) {
  std::string t = "qx_texcoord" + num(i);
  std::string coords;
  int n = st.transformCount;
  // Projection needs at least two components; the divisor is the last counted one, so COUNT3
  // divides by .z.
  if (st.projected && n >= 2) {
    std::string divisor = t + "." + std::string(1, "xyzw"[n - 1]);
    coords = st.texture == TextureKind::Texture2D ? t + ".xy / " + divisor : t + ".xyz / " + divisor;
  } else {
    coords = st.texture == TextureKind::Texture2D ? t + ".xy" : t + ".xyz";
  }
  return "texture(uStage" + num(i) + ", " + coords + ")";
}

}  // namespace

std::string fixedFunctionFragmentGlsl(const FixedFunctionKey& k) {
  std::string s = "#version 330 core\n";
  s += fixedFunctionBlocksGlsl();
  const char* interp = k.flatShade ? "flat in" : "in";
  s += std::string(interp) + " vec4 qx_color0;\n" + interp + " vec4 qx_color1;\n";
  s += "in float qx_fog;\nin float qx_fog_depth;\n";
  // Only sampling stages get a coordinate input and a sampler named uStage plus the stage index.
  for (int i = 0; i < k.stageCount; ++i) {
    const FixedFunctionStage& st = k.stages[i];
    if (!stageSamples(st)) continue;
    const char* sampler = st.texture == TextureKind::Cube ? "samplerCube"
                          : st.texture == TextureKind::Volume ? "sampler3D"
                                                              : "sampler2D";
    s += "in vec4 qx_texcoord" + num(i) + ";\nuniform " + sampler + " uStage" + num(i) + ";\n";
  }
  s += "out vec4 fragColor;\n";
  s += "void main() {\n  vec4 diffuse = qx_color0;\n  vec4 specular = qx_color1;\n";
  // Stage 0's CURRENT reads the diffuse colour; temp starts at zero.
  s += "  vec4 current = diffuse;\n  vec4 temp = vec4(0.0);\n";
  for (int i = 0; i < k.stageCount; ++i) {
    const FixedFunctionStage& st = k.stages[i];
    bool tex = stageSamples(st);
    std::string n = num(i);
    s += "  {\n";
    if (tex) s += "    vec4 tex" + n + " = " + sampleCall(st, i) + ";\n";
    std::string c0 = argument(st.colorArg[0], i, tex), c1 = argument(st.colorArg[1], i, tex),
                c2 = argument(st.colorArg[2], i, tex);
    std::string a0 = argument(st.alphaArg[0], i, tex), a1 = argument(st.alphaArg[1], i, tex),
                a2 = argument(st.alphaArg[2], i, tex);
    s += "    vec3 color = " + operation(st.colorOp, c0, c1, c2, ".rgb", i, tex) + ";\n";
    // DOTPRODUCT3 replicates into alpha as well, ignoring the alpha op.
    if (st.colorOp == D3DTOP_DOTPRODUCT3)
      s += "    float alpha = color.r;\n";
    else if (st.alphaOp == D3DTOP_DISABLE)
      s += "    float alpha = current.a;\n";
    else
      s += "    float alpha = " + operation(st.alphaOp, a0, a1, a2, ".a", i, tex) + ";\n";
    // Each stage result is clamped to 0..1 before the next stage reads it.
    s += std::string("    ") + (st.resultTemp ? "temp" : "current") + " = clamp(vec4(color, alpha), 0.0, 1.0);\n";
    s += "  }\n";
  }
  // Specular is added once, after all stages.
  if (k.specular) s += "  current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
  if (k.fogEnable) {
    // Table fog uses the interpolated depth per pixel; otherwise the per-vertex factor.
    std::string f = k.fogTableMode != D3DFOG_NONE ? fogFactor(k.fogTableMode, "qx_fog_depth") : "qx_fog";
    s += "  float fog = clamp(" + f + ", 0.0, 1.0);\n";
    s += "  current.rgb = mix(fogColor.rgb, current.rgb, fog);\n";
  }
  if (k.alphaTest) {
    // Alpha is rounded to 0..255 to compare with the reference byte: 0.5 becomes 128.
    s += "  float alpha8 = floor(current.a * 255.0 + 0.5);\n";
    s += "  if (!(" + compare(k.alphaFunc, "alpha8", "alphaRef.x") + ")) discard;\n";
  }
  s += "  fragColor = current;\n}\n";
  return s;
}

}  // namespace qxd3d9
