#pragma once
// Compiled GL programs. A program is linked from a vertex half and a pixel
// half, each either an application's shader object (compiled when it was
// created, identified by its serial) or generated from the fixed-function
// state (keyed by its FixedFunctionKey). Programs are cached by those
// identities; a shader object's programs go when the shader goes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

#include "platform/d3d9/device_object.h"
#include "platform/d3d9/ffp_key.h"
#include "platform/d3d9/gl_context.h"
#include "platform/d3d9/shaders.h"

namespace qxd3d9 {

class ProgramCache;

// The GL shaders of an application's shader object: its GLSL wrapped by
// the layer (shader_interface.h), one GL shader per wrapper variant, made
// on first use. Going away, it drops the programs linked from it.
struct GpuShader final : GpuObject {
  GpuShader(std::shared_ptr<GLContext> context, std::weak_ptr<ProgramCache> cache, const ShaderData& data,
            bool nativeDepth, std::string label);
  ~GpuShader() override;
  // 0 when the variant fails to build (reported once through the message hook).
  GLuint variant(unsigned variant);

  std::shared_ptr<GLContext> context;
  std::weak_ptr<ProgramCache> cache;
  uint64_t serial;
  DWORD kind;
  std::string glsl;
  bool nativeDepth;
  std::string label;
  std::map<unsigned, GLuint> variants;
};

// Compiles one stage; 0 on failure, reported with `what` naming it.
GLuint compileShader(GLenum type, const std::string& source, const std::string& what);

// The pixel stage's alpha test and fog, as the uniforms of a wrapped pixel
// shader hold them (see shader_interface.h).
struct PixelStageValues {
  GLint state[4];      // alpha function, 0, table fog mode, 0
  GLfloat fogColor[4]; // rgb; a: alpha reference
  GLfloat fogParams[4];
};

// Uniform locations of one half's shader constants, and the constant
// serial it last received (ConstantChanges).
struct ConstantLocations {
  GLint floats = -1, ints = -1, bools = -1;
  GLint floatCount = 0;      // active size of the float array
  bool contiguous = false;   // element i sits at floats + i
  // Float registers compiled as uniforms of their own: register, location,
  // by register.
  std::vector<std::pair<unsigned, GLint>> singles;
  uint64_t seen = 0;
};

struct GLProgram {
  GLuint program = 0;
  bool fixedVertex = false, fixedPixel = false;  // halves generated from the state
  // Generated vertex half: transform uniforms, and the serial of the
  // transforms they hold.
  GLint worldView = -1, normalMatrix = -1, projection = -1;
  GLint pixelFixup = -1, viewportScale = -1, depthMap = -1;
  uint64_t transformSerial = 0;
  // Application's vertex shader.
  ConstantLocations vertexConstants;
  GLint positionFixup = -1, clipPlanes = -1;
  uint64_t viewportSerial = 0, clipSerial = 0;
  // Application's pixel shader.
  ConstantLocations pixelConstants;
  GLint pixelState = -1, pixelFogColor = -1, pixelFogParams = -1;
  PixelStageValues pixelValues{};
  bool pixelValuesSent = false;
};

class ProgramCache {
 public:
  // One half: a variant of an application's shader (serial, variant and
  // GL shader) or, with serial 0, the generated half of `key`.
  struct Half {
    uint64_t serial = 0;
    unsigned variant = 0;
    GLuint shader = 0;
    const FixedFunctionKey* key = nullptr;
  };

  explicit ProgramCache(bool nativeDepth) : nativeDepth_(nativeDepth) {}
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;
  // The GL context must be current.
  ~ProgramCache();

  // The program of two halves; its `program` is 0 when it failed to build
  // (reported through the message hook once). The reference stays valid
  // until a shader object it was linked from goes away (generation()
  // changes then).
  GLProgram& program(const Half& vertex, const Half& pixel);
  // Forgets every program linked from the shader of that serial, and takes
  // over GL shaders of it to delete. The GL objects are deleted at the next
  // program lookup (a draw), in the device's context, rather than from
  // wherever the application releases its last reference.
  void dropShader(uint64_t serial, const std::vector<GLuint>& shaders);

  uint64_t generation() const { return generation_; }
  size_t programCount() const { return programs_.size(); }
  bool nativeDepth() const { return nativeDepth_; }

 private:
  GLuint generatedHalf(GLenum type, const FixedFunctionKey& key);
  void link(GLProgram& p, GLuint vertex, GLuint pixel);

  bool nativeDepth_;
  uint64_t generation_ = 0;
  std::unordered_map<std::string, GLProgram> programs_;
  std::unordered_multimap<uint64_t, std::string> programsOfShader_;
  std::unordered_map<std::string, GLuint> generatedHalves_;
  std::vector<GLuint> deadPrograms_, deadShaders_;

  void deleteDead();
};

}  // namespace qxd3d9
