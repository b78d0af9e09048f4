/*
 * Builds, caches and frees the linked GL programs that draws use. GpuShader compiles each wrapper
 * variant of an application's GLSL on first request and keeps a failure as 0, so it is reported
 * once. ProgramCache::program turns the two halves into a string key, compiles a generated
 * fixed-function half once per FixedFunctionKey, links, and looks up the uniform locations the
 * apply code sends to. When a shader object goes, dropShader erases its programs, queues its GL
 * objects and bumps the generation; deleteDead frees them at the next lookup.
 */
#include "platform/d3d9/gl_programs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/d3d9/ffp_blocks.h"
#include "platform/d3d9/ffp_glsl.h"
#include "platform/d3d9/messages.h"
#include "platform/d3d9/shader_interface.h"
#include "platform/d3d9/state_tables.h"

namespace qxd3d9 {

namespace {

// Key layout per half: the tag, then 's' with the serial's raw bytes and the variant as one byte,
// or 'f' with the FixedFunctionKey bytes. For example, a vertex shader of serial 7, variant 1 adds
// 'V', 's', eight serial bytes and byte 1.
void appendHalf(std::string& key, char tag, const ProgramCache::Half& half) {
  key += tag;
  if (half.serial) {
    key += 's';
    key.append(reinterpret_cast<const char*>(&half.serial), sizeof half.serial);
    key += char(half.variant);
  } else {
    key += 'f';
    key += half.key->bytes();
  }
}

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so data() is writable when the driver reports no log; the resize drops the
  // terminating NUL and anything after it.
  std::string log(size_t(length > 0 ? length : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, GLsizei(log.size()), nullptr, log.data());
  else
    glGetShaderInfoLog(object, GLsizei(log.size()), nullptr, log.data());
  log.resize(std::strlen(log.c_str()));
  return log;
}

// Locations of one half's constant arrays ("qx_vs" or "qx_ps").
ConstantLocations constantLocations(GLuint program, const std::string& prefix, unsigned registers) {
  ConstantLocations c;
  c.floats = glGetUniformLocation(program, (prefix + "_c").c_str());
  c.ints = glGetUniformLocation(program, (prefix + "_i").c_str());
  c.bools = glGetUniformLocation(program, (prefix + "_b").c_str());
  // No whole-array uniform: collect each active uniform named like qx_vs_c_4, keep those below
  // `registers`, and sort them by register so sendConstants can find the first changed register
  // with lower_bound.
  if (c.floats < 0) {
    // Registers split into single uniforms ("qx_vs_c_4").
    std::string single = prefix + "_c_";
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
      char name[64];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
      if (std::strncmp(name, single.c_str(), single.size()) != 0) continue;
      unsigned reg = unsigned(std::strtoul(name + single.size(), nullptr, 10));
      if (reg < registers) c.singles.emplace_back(reg, glGetUniformLocation(program, name));
    }
    std::sort(c.singles.begin(), c.singles.end());
    return c;
  }
  GLuint index = GL_INVALID_INDEX;
  std::string element0 = prefix + "_c[0]";
  const char* name = element0.c_str();
  glGetUniformIndices(program, 1, &name, &index);
  if (index != GL_INVALID_INDEX) {
    GLint size = 0;
    // The active size, which can be smaller than the declared array; sendConstants clips its
    // ranges to it.
    glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_SIZE, &size);
    c.floatCount = size;
  }
  // Ranges are sent from element `first` on: that needs consecutive
  // locations, which drivers give arrays but GL does not promise.
  std::string last = prefix + "_c[" + std::to_string(c.floatCount > 0 ? c.floatCount - 1 : 0) + "]";
  // For example, floatCount 20 with qx_vs_c at location 5 is contiguous only if qx_vs_c[19] sits
  // at 24; otherwise sendConstants resends the whole array.
  c.contiguous = glGetUniformLocation(program, last.c_str()) == c.floats + (c.floatCount > 0 ? c.floatCount - 1 : 0);
  return c;
}

}  // namespace

GpuShader::GpuShader(std::shared_ptr<GLContext> ctx, std::weak_ptr<ProgramCache> programs, const ShaderData& data,
                     bool native, std::string name)
    : context(std::move(ctx)),
      cache(std::move(programs)),
      serial(data.serial),
      kind(data.blob.kind),
      glsl(data.blob.glsl),
      nativeDepth(native),
      label(std::move(name)) {}

GpuShader::~GpuShader() {
  std::vector<GLuint> shaders;
  for (auto& [key, shader] : variants)
    if (shader) shaders.push_back(shader);
  // With the cache alive, deletion is deferred to its next lookup and the programs of this serial
  // are dropped; without it, the built variants are deleted here in this shader's own context.
  if (std::shared_ptr<ProgramCache> programs = cache.lock()) {
    programs->dropShader(serial, shaders);
  } else {
    context->makeCurrent();
    for (GLuint shader : shaders) glDeleteShader(shader);
  }
}

GLuint GpuShader::variant(unsigned v) {
  auto it = variants.find(v);
  // Failures stay cached as 0, so a broken variant is neither rebuilt nor reported again.
  if (it != variants.end()) return it->second;
  bool vertex = kind == kShaderBlobVertex;
  std::string source, error;
  GLuint shader = 0;
  // Only the vertex wrapper takes nativeDepth; a wrap error is reported with the shader's label
  // and no GL shader is made.
  if (vertex ? wrapVertexShader(glsl, nativeDepth, v, &source, &error) : wrapPixelShader(glsl, v, &source, &error))
    shader = compileShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, source, label);
  else
    reportMessage(("d3d9: " + label + ": " + error).c_str());
  variants.emplace(v, shader);
  return shader;
}

GLuint compileShader(GLenum type, const std::string& source, const std::string& what) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    reportMessage(("d3d9: " + what + " failed to compile:\n" + infoLog(shader, false)).c_str());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

ProgramCache::~ProgramCache() {
  // Queued objects first, then every cached program and generated half; variants held by live
  // GpuShaders are not deleted here.
  deleteDead();
  for (auto& [key, program] : programs_)
    if (program.program) glDeleteProgram(program.program);
  for (auto& [key, shader] : generatedHalves_)
    if (shader) glDeleteShader(shader);
}

GLuint ProgramCache::generatedHalf(GLenum type, const FixedFunctionKey& key) {
  // The 'v'/'p' prefix is needed because with no shader bound the same key drives both halves. A
  // failed compile is cached as 0 too.
  std::string id = (type == GL_VERTEX_SHADER ? "v" : "p") + key.bytes();
  auto it = generatedHalves_.find(id);
  if (it != generatedHalves_.end()) return it->second;
  GLuint shader = type == GL_VERTEX_SHADER
                      ? compileShader(type, fixedFunctionVertexGlsl(key, nativeDepth_), "fixed-function vertex shader")
                      : compileShader(type, fixedFunctionFragmentGlsl(key), "fixed-function pixel shader");
  generatedHalves_.emplace(std::move(id), shader);
  return shader;
}

void ProgramCache::link(GLProgram& p, GLuint vertex, GLuint pixel) {
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, pixel);
  glLinkProgram(program);
  // Detaching after the link leaves the program working and lets halves shared by many programs be
  // deleted on their own schedule.
  glDetachShader(program, vertex);
  glDetachShader(program, pixel);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    reportMessage(("d3d9: shader program failed to link:\n" + infoLog(program, true)).c_str());
    glDeleteProgram(program);
    return;
  }
  p.program = program;
  // glUniform1i below writes to the program in use, so link leaves this one current.
  glUseProgram(program);
  GLuint fixed = glGetUniformBlockIndex(program, "QxFixed");
  if (fixed != GL_INVALID_INDEX) glUniformBlockBinding(program, fixed, kFixedBlockBinding);
  // Each sampler uniform, under either naming, is fixed to the texture unit of its number,
  // matching the GL_TEXTURE0 + slot binding made by applyTextures.
  for (int i = 0; i < 16; ++i) {
    GLint location = glGetUniformLocation(program, ("qx_s" + std::to_string(i)).c_str());
    if (location >= 0) glUniform1i(location, i);
    location = glGetUniformLocation(program, ("uStage" + std::to_string(i)).c_str());
    if (location >= 0) glUniform1i(location, i);
  }
  if (p.fixedVertex) {
    p.worldView = glGetUniformLocation(program, "worldView");
    p.normalMatrix = glGetUniformLocation(program, "normalMatrix");
    p.projection = glGetUniformLocation(program, "projection");
    p.pixelFixup = glGetUniformLocation(program, "pixelFixup");
    p.viewportScale = glGetUniformLocation(program, "viewportScale");
    p.depthMap = glGetUniformLocation(program, "depthMap");
  } else {
    p.vertexConstants = constantLocations(program, "qx_vs", kMaxVertexShaderConstantsF);
    p.positionFixup = glGetUniformLocation(program, "qx_position_fixup");
    p.clipPlanes = glGetUniformLocation(program, "qx_clip_planes");
  }
  if (!p.fixedPixel) {
    p.pixelConstants = constantLocations(program, "qx_ps", kMaxPixelShaderConstantsF);
    p.pixelState = glGetUniformLocation(program, "qx_ps_state");
    p.pixelFogColor = glGetUniformLocation(program, "qx_ps_fog_color");
    p.pixelFogParams = glGetUniformLocation(program, "qx_ps_fog_params");
  }
}

GLProgram& ProgramCache::program(const Half& vertex, const Half& pixel) {
  // Freed here because lookups run at draw time, with the device's context current.
  if (!deadPrograms_.empty() || !deadShaders_.empty()) deleteDead();
  std::string id;
  appendHalf(id, 'V', vertex);
  appendHalf(id, 'P', pixel);
  auto it = programs_.find(id);
  if (it != programs_.end()) return it->second;
  GLProgram p;
  p.fixedVertex = vertex.serial == 0;
  p.fixedPixel = pixel.serial == 0;
  GLuint vs = p.fixedVertex ? generatedHalf(GL_VERTEX_SHADER, *vertex.key) : vertex.shader;
  GLuint fs = p.fixedPixel ? generatedHalf(GL_FRAGMENT_SHADER, *pixel.key) : pixel.shader;
  // If either half failed to build, no link is tried and the entry is stored with program 0, so
  // the failure is not retried on later draws.
  if (vs && fs) link(p, vs, fs);
  // Indexed under each shader serial, failed entries included, so dropShader finds every program
  // built from that shader.
  if (vertex.serial) programsOfShader_.emplace(vertex.serial, id);
  if (pixel.serial) programsOfShader_.emplace(pixel.serial, id);
  return programs_.emplace(std::move(id), p).first->second;
}

void ProgramCache::dropShader(uint64_t serial, const std::vector<GLuint>& shaders) {
  deadShaders_.insert(deadShaders_.end(), shaders.begin(), shaders.end());
  auto [begin, end] = programsOfShader_.equal_range(serial);
  if (begin == end) return;
  for (auto it = begin; it != end; ++it) {
    auto program = programs_.find(it->second);
    if (program == programs_.end()) continue;  // gone with the other half's shader
    if (program->second.program) deadPrograms_.push_back(program->second.program);
    programs_.erase(program);
  }
  programsOfShader_.erase(begin, end);
  // A new generation tells GLDevice that the GLProgram references and GL names it holds may be
  // gone.
  ++generation_;
}

void ProgramCache::deleteDead() {
  for (GLuint program : deadPrograms_) glDeleteProgram(program);
  for (GLuint shader : deadShaders_) glDeleteShader(shader);
  deadPrograms_.clear();
  deadShaders_.clear();
}

}  // namespace qxd3d9
