// The layer's wrapping of shader GLSL: register arrays read at fixed
// indices become single uniforms, the pixel shader's colour output is
// found, and sources without main are refused.

#include <gtest/gtest.h>

#include <string>

#include "platform/d3d9/shader_interface.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Each case wraps a vertex shader that declares a 256-element constant array plus a variable whose
// name only starts with the array's name. Only the case where every use is a literal index expects
// the array to be split into one uniform per index.
TEST(ShaderInterface, FixedRegisterIndicesBecomeSingleUniformsAndRunTimeIndicesKeepTheArray) {
  struct Case {
    const char* what;
    const char* body;
    bool split;
  };
  const Case cases[] = {
      {"fixed indices", "gl_Position = qx_vs_c[4] + qx_vs_c[ 7 ] * qx_vs_c[4].x;", true},
      {"a run-time index", "gl_Position = qx_vs_c[int(inPosition.w)] + qx_vs_c[4];", false},
      {"the array passed whole", "gl_Position = pick(qx_vs_c) + qx_vs_c[4];", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string glsl = std::string("#version 330 core\nin vec4 inPosition;\nuniform vec4 qx_vs_c[256];\n") +
                       "vec4 qx_vs_cx;\nvoid main() { " + c.body + " }\n";
    std::string out, error;
    // On refusal the wrapper returns false and fills error, so the message is printed with the
    // failed assertion.
    ASSERT_TRUE(qxd3d9::wrapVertexShader(glsl, true, 0, &out, &error)) << error;
    EXPECT_EQ(contains(out, "uniform vec4 qx_vs_c[256];"), !c.split);
    EXPECT_EQ(contains(out, "uniform vec4 qx_vs_c_4;"), c.split);
    if (c.split) {
      EXPECT_TRUE(contains(out, "uniform vec4 qx_vs_c_7;"));
      EXPECT_TRUE(contains(out, "qx_vs_c_4 + qx_vs_c_7 * qx_vs_c_4.x"));
      // Once split, no bracketed use of the array remains in the output.
      EXPECT_FALSE(contains(out, "qx_vs_c["));
    }
    EXPECT_TRUE(contains(out, "vec4 qx_vs_cx;"));  // a longer name is left alone
    EXPECT_TRUE(contains(out, "void qx_user_main()"));
  }
}

// Location 0, not declaration order, picks the colour output. colour is declared second, yet it
// alone gets the alpha clamp and the fog mix, and glow at location 1 is left alone.
TEST(ShaderInterface, AlphaTestAndFogApplyToTheColourOutputAtLocationZero) {
  const std::string glsl = R"(#version 330 core
layout(location = 1) out vec4 glow;
layout(location = 0) out vec4 colour;
void main() { colour = vec4(1.0); glow = vec4(0.0); })";
  std::string out, error;
  // With the first flag set and table fog, the output gains an alpha clamp, a mix of rgb toward
  // qx_ps_fog_color, and a qx_fog_depth input.
  ASSERT_TRUE(qxd3d9::wrapPixelShader(glsl, qxd3d9::pixelVariant(true, qxd3d9::kPixelFogTable), &out, &error));
  EXPECT_TRUE(contains(out, "clamp(colour.a, 0.0, 1.0)"));
  EXPECT_TRUE(contains(out, "colour.rgb = mix(qx_ps_fog_color.rgb, colour.rgb"));
  EXPECT_TRUE(contains(out, "in float qx_fog_depth;"));
  EXPECT_FALSE(contains(out, "glow.rgb"));

  // The same source wrapped with false and kPixelFogOff gets no discard and no qx_fog names at
  // all.
  ASSERT_TRUE(qxd3d9::wrapPixelShader(glsl, qxd3d9::pixelVariant(false, qxd3d9::kPixelFogOff), &out, &error));
  EXPECT_FALSE(contains(out, "discard"));
  EXPECT_FALSE(contains(out, "qx_fog"));
}

TEST(ShaderInterface, SourcesWithoutMainOrColourOutputAreRefused) {
  std::string out, error;
  // A function named mainly must not count as main, so main is matched as a whole name.
  EXPECT_FALSE(qxd3d9::wrapVertexShader("#version 330 core\nvoid mainly() {}\n", true, 0, &out, &error));
  EXPECT_FALSE(error.empty());
  // The error is cleared so the next check sees only the message from the second call.
  error.clear();
  // The only output here is a vec3, and the source is refused as having no colour output.
  EXPECT_FALSE(qxd3d9::wrapPixelShader("#version 330 core\nout vec3 c;\nvoid main() {}\n", 0, &out, &error));
  EXPECT_FALSE(error.empty());
}
