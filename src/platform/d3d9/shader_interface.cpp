#include "platform/d3d9/shader_interface.h"

#include <algorithm>
#include <cctype>
#include <vector>
#include <regex>

namespace qxd3d9 {

namespace {

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Renames `void main(` to `void qx_user_main(`.
bool renameMain(std::string* source) {
  static const std::regex mainDefinition(R"(\bvoid\s+main\s*\()");
  std::smatch m;
  if (!std::regex_search(*source, m, mainDefinition)) return false;
  size_t at = source->find("main", size_t(m.position(0)) + 4);
  source->replace(at, 4, "qx_user_main");
  return true;
}

// The pixel shader's colour output: the vec4 output at location 0, or else
// the first vec4 output.
std::string colourOutput(const std::string& source) {
  static const std::regex output(
      R"((layout\s*\(\s*location\s*=\s*(\d+)\s*\)\s*)?\bout\s+(?:(?:highp|mediump|lowp)\s+)?vec4\s+(\w+)\s*;)");
  std::string first;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), output); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[2].matched && m[2].str() == "0") return m[3].str();
    if (first.empty() && !m[2].matched) first = m[3].str();
  }
  return first;
}

// Float registers the shader reads only at fixed indices become uniforms
// of their own (qx_vs_c[4] becomes qx_vs_c_4): GL drivers update a single
// uniform more cheaply than an element of a large array. Shaders that
// index the array at run time keep it.
void splitRegisterArray(std::string* source, const std::string& array) {
  static const std::regex declaration(R"(\buniform\s+vec4\s+(qx_[vp]s_c)\s*\[\s*\d+\s*\]\s*;)");
  std::smatch decl;
  std::string::const_iterator from = source->cbegin();
  bool found = false;
  while (std::regex_search(from, source->cend(), decl, declaration)) {
    if (decl[1].str() == array) {
      found = true;
      break;
    }
    from = decl[0].second;
  }
  if (!found) return;
  size_t declStart = size_t(decl.position(0) + (from - source->cbegin()));
  size_t declEnd = declStart + size_t(decl.length(0));
  static const std::regex element(R"(^\s*\[\s*(\d+)\s*\])");
  std::vector<std::pair<size_t, size_t>> uses;  // start, length
  std::vector<int> registers;
  for (size_t at = source->find(array); at != std::string::npos; at = source->find(array, at + 1)) {
    bool before = at > 0 && identifierChar((*source)[at - 1]);
    size_t after = at + array.size();
    if (before || (after < source->size() && identifierChar((*source)[after]))) continue;
    if (at >= declStart && at < declEnd) continue;
    std::smatch m;
    std::string tail = source->substr(after, 16);
    if (!std::regex_search(tail, m, element)) return;  // indexed at run time, or passed whole
    uses.emplace_back(at, array.size() + size_t(m.length(0)));
    registers.push_back(std::stoi(m[1].str()));
  }
  for (size_t i = uses.size(); i-- > 0;)
    source->replace(uses[i].first, uses[i].second, array + "_" + std::to_string(registers[i]));
  std::sort(registers.begin(), registers.end());
  registers.erase(std::unique(registers.begin(), registers.end()), registers.end());
  std::string singles;
  for (int r : registers) singles += "uniform vec4 " + array + "_" + std::to_string(r) + ";\n";
  source->replace(declStart, declEnd - declStart, singles);
}

struct DefaultVarying {
  const char* declaration;
  const char* name;
  const char* value;
};

const DefaultVarying kVertexOutputs[] = {
    {"vec4", "qx_color0", "vec4(1.0)"},     {"vec4", "qx_color1", "vec4(0.0)"},
    {"vec4", "qx_texcoord0", "vec4(0.0)"},  {"vec4", "qx_texcoord1", "vec4(0.0)"},
    {"vec4", "qx_texcoord2", "vec4(0.0)"},  {"vec4", "qx_texcoord3", "vec4(0.0)"},
    {"vec4", "qx_texcoord4", "vec4(0.0)"},  {"vec4", "qx_texcoord5", "vec4(0.0)"},
    {"vec4", "qx_texcoord6", "vec4(0.0)"},  {"vec4", "qx_texcoord7", "vec4(0.0)"},
    {"float", "qx_fog", "1.0"},
};

}  // namespace

bool mentionsIdentifier(const std::string& source, const std::string& name) {
  for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
    bool before = at > 0 && identifierChar(source[at - 1]);
    bool after = at + name.size() < source.size() && identifierChar(source[at + name.size()]);
    if (!before && !after) return true;
  }
  return false;
}

bool wrapVertexShader(const std::string& glsl, bool nativeDepth, unsigned variant, std::string* out,
                      std::string* error) {
  std::string s = glsl;
  splitRegisterArray(&s, "qx_vs_c");
  if (!renameMain(&s)) {
    *error = "vertex shader has no main function";
    return false;
  }
  std::string defaults;
  s += "\n";
  for (const DefaultVarying& v : kVertexOutputs) {
    if (mentionsIdentifier(glsl, v.name)) continue;
    s += std::string("out ") + v.declaration + " " + v.name + ";\n";
    defaults += std::string("  ") + v.name + " = " + v.value + ";\n";
  }
  s += "out float qx_fog_depth;\nuniform vec4 qx_position_fixup;\nuniform vec4 qx_clip_planes[6];\n";
  s += "void main() {\n  qx_user_main();\n" + defaults;
  for (int i = 0; i < ((variant & kVertexVariantClip) ? 6 : 0); ++i)
    s += "  gl_ClipDistance[" + std::to_string(i) + "] = dot(gl_Position, qx_clip_planes[" + std::to_string(i) +
         "]);\n";
  s += "  qx_fog_depth = gl_Position.w != 0.0 ? gl_Position.z / gl_Position.w : 0.0;\n"
       "  gl_Position.y = -gl_Position.y;\n  gl_Position.xy += qx_position_fixup.xy * gl_Position.w;\n";
  if (!nativeDepth) s += "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n";
  s += "}\n";
  *out = std::move(s);
  return true;
}

bool wrapPixelShader(const std::string& glsl, unsigned variant, std::string* out, std::string* error) {
  std::string s = glsl;
  splitRegisterArray(&s, "qx_ps_c");
  if (!renameMain(&s)) {
    *error = "pixel shader has no main function";
    return false;
  }
  std::string colour = colourOutput(glsl);
  if (colour.empty()) {
    *error = "pixel shader declares no vec4 colour output";
    return false;
  }
  unsigned fog = variant >> 1;
  s += "\nuniform ivec4 qx_ps_state;\nuniform vec4 qx_ps_fog_color;\nuniform vec4 qx_ps_fog_params;\n";
  if (fog == kPixelFogVertex && !mentionsIdentifier(glsl, "qx_fog")) s += "in float qx_fog;\n";
  if (fog == kPixelFogTable && !mentionsIdentifier(glsl, "qx_fog_depth")) s += "in float qx_fog_depth;\n";
  s += "void main() {\n  qx_user_main();\n";
  if (fog == kPixelFogVertex) s += "  float f = qx_fog;\n";
  if (fog == kPixelFogTable) {
    s += "  float d = qx_fog_depth;\n"
         "  vec3 p = qx_ps_fog_params.xyz;\n"
         "  float f = qx_ps_state.z == 3 ? (p.y - d) / (p.y - p.x)\n"
         "          : qx_ps_state.z == 1 ? exp(-p.z * d) : exp(-(p.z * d) * (p.z * d));\n";
  }
  if (fog != kPixelFogOff)
    s += "  " + colour + ".rgb = mix(qx_ps_fog_color.rgb, " + colour + ".rgb, clamp(f, 0.0, 1.0));\n";
  if (variant & kPixelVariantAlphaTest) {
    s += "  int fn = qx_ps_state.x;\n"
         "  float a = floor(clamp(" + colour + ".a, 0.0, 1.0) * 255.0 + 0.5), ref = qx_ps_fog_color.a;\n"
         "  bool pass = fn == 2 ? a < ref : fn == 3 ? a == ref : fn == 4 ? a <= ref : fn == 5 ? a > ref\n"
         "            : fn == 6 ? a != ref : fn == 7 ? a >= ref : fn != 1;\n"
         "  if (!pass) discard;\n";
  }
  s += "}\n";
  *out = std::move(s);
  return true;
}

}  // namespace qxd3d9
