#include "platform/d3d9/gl_programs.h"

#include <cstdio>

#include "platform/d3d9/ffp_blocks.h"
#include "platform/d3d9/ffp_glsl.h"

namespace qxd3d9 {

namespace {

GLuint compile(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[4096];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "d3d9: shader compile failed:\n%s\n%s\n", log, text);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint buildProgram(const std::string& vertexGlsl, const std::string& fragmentGlsl) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexGlsl);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentGlsl);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[4096];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "d3d9: program link failed:\n%s\n", log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

ProgramCache::~ProgramCache() {
  for (auto& [key, program] : fixed_) glDeleteProgram(program.program);
  for (auto& [key, program] : user_) glDeleteProgram(program.program);
}

FixedProgram& ProgramCache::fixedFunction(const FixedFunctionKey& key) {
  std::string bytes = key.bytes();
  auto it = fixed_.find(bytes);
  if (it != fixed_.end()) return it->second;
  FixedProgram p;
  p.program = buildProgram(fixedFunctionVertexGlsl(key, nativeDepth_), fixedFunctionFragmentGlsl(key));
  if (p.program) {
    GLuint fixed = glGetUniformBlockIndex(p.program, "QxFixed");
    if (fixed != GL_INVALID_INDEX) glUniformBlockBinding(p.program, fixed, kFixedBlockBinding);
    glUseProgram(p.program);
    for (int i = 0; i < kMaxTextureStages; ++i) {
      GLint location = glGetUniformLocation(p.program, ("uStage" + std::to_string(i)).c_str());
      if (location >= 0) glUniform1i(location, i);
    }
    p.worldView = glGetUniformLocation(p.program, "worldView");
    p.normalMatrix = glGetUniformLocation(p.program, "normalMatrix");
    p.projection = glGetUniformLocation(p.program, "projection");
    p.pixelFixup = glGetUniformLocation(p.program, "pixelFixup");
    p.viewportScale = glGetUniformLocation(p.program, "viewportScale");
    p.depthMap = glGetUniformLocation(p.program, "depthMap");
  }
  return fixed_.emplace(std::move(bytes), p).first->second;
}

std::string wrapVertexShader(const std::string& glsl, bool nativeDepth) {
  std::string out = glsl;
  size_t at = out.find("void main(");
  if (at == std::string::npos) return out;
  out.replace(at, 10, "void qx_user_main(");
  out += "\nuniform vec4 qx_position_fixup;\nvoid main() {\n  qx_user_main();\n"
         "  gl_Position.y = -gl_Position.y;\n  gl_Position.xy += qx_position_fixup.xy * gl_Position.w;\n";
  if (!nativeDepth) out += "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n";
  out += "}\n";
  return out;
}

const ShaderProgram& ProgramCache::shaders(const void* vertexShader, const std::string& vertexGlsl,
                                           const void* pixelShader, const std::string& pixelGlsl) {
  auto key = std::make_pair(vertexShader, pixelShader);
  auto it = user_.find(key);
  if (it != user_.end()) return it->second;
  ShaderProgram p;
  p.program = buildProgram(wrapVertexShader(vertexGlsl, nativeDepth_), pixelGlsl);
  if (p.program) {
    glUseProgram(p.program);
    for (int i = 0; i < 16; ++i) {
      GLint location = glGetUniformLocation(p.program, ("qx_s" + std::to_string(i)).c_str());
      if (location >= 0) glUniform1i(location, i);
    }
    p.vertexConstantsF = glGetUniformLocation(p.program, "qx_vs_c");
    p.vertexConstantsI = glGetUniformLocation(p.program, "qx_vs_i");
    p.vertexConstantsB = glGetUniformLocation(p.program, "qx_vs_b");
    p.pixelConstantsF = glGetUniformLocation(p.program, "qx_ps_c");
    p.pixelConstantsI = glGetUniformLocation(p.program, "qx_ps_i");
    p.pixelConstantsB = glGetUniformLocation(p.program, "qx_ps_b");
    p.positionFixup = glGetUniformLocation(p.program, "qx_position_fixup");
  }
  return user_.emplace(key, p).first->second;
}

}  // namespace qxd3d9
