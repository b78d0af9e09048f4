#pragma once
// Compiled GL programs: the generated fixed-function ones, cached by key,
// and those linked from the application's shader objects.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/d3d9/ffp_key.h"

namespace qxd3d9 {

// Uniform locations of a program linked from shader objects.
struct ShaderProgram {
  GLuint program = 0;
  GLint vertexConstantsF = -1, vertexConstantsI = -1, vertexConstantsB = -1;
  GLint pixelConstantsF = -1, pixelConstantsI = -1, pixelConstantsB = -1;
  GLint positionFixup = -1;  // vec4: half a pixel in clip units
};

// The application's vertex shader with a new main that runs the original
// and then maps its Direct3D clip position to the layer's GL conventions
// (y flipped, pixel centres, and depth when clip control is missing).
std::string wrapVertexShader(const std::string& glsl, bool nativeDepth);

// A generated fixed-function program, the locations of its transform
// uniforms and the serial of the transforms it last received.
struct FixedProgram {
  GLuint program = 0;
  GLint worldView = -1, normalMatrix = -1, projection = -1;
  GLint pixelFixup = -1, viewportScale = -1, depthMap = -1;
  uint64_t transformSerial = 0;
};

class ProgramCache {
 public:
  explicit ProgramCache(bool nativeDepth) : nativeDepth_(nativeDepth) {}
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;
  // The GL context must be current.
  ~ProgramCache();

  // Program 0 when the generated source fails to build (reported on
  // stderr). The reference stays valid while the cache lives.
  FixedProgram& fixedFunction(const FixedFunctionKey& key);
  // A program of a vertex and pixel shader's GLSL; program 0 on failure.
  const ShaderProgram& shaders(const void* vertexShader, const std::string& vertexGlsl, const void* pixelShader,
                               const std::string& pixelGlsl);
  size_t fixedFunctionCount() const { return fixed_.size(); }

 private:
  bool nativeDepth_;
  std::unordered_map<std::string, FixedProgram> fixed_;
  std::map<std::pair<const void*, const void*>, ShaderProgram> user_;
};

// Compiles and links a vertex and a fragment shader; 0 on failure, with the
// log on stderr.
GLuint buildProgram(const std::string& vertexGlsl, const std::string& fragmentGlsl);

}  // namespace qxd3d9
