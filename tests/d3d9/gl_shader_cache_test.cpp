// Shader objects' lifetimes in the program cache, compile errors through
// the layer's message hook, and constants sent by changed ranges.

#include <memory>
#include <string>

#include "gl_shader_fixture.h"
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/messages.h"
#include "platform/d3d9/shaders.h"

namespace {

std::string messages;
void collect(const char* text) { messages += std::string(text) + "\n"; }

// Collects the layer's messages while it lives.
struct MessageCapture {
  MessageCapture() {
    messages.clear();
    qxd3d9::setMessageHandler(collect);
  }
  ~MessageCapture() { qxd3d9::setMessageHandler(nullptr); }
};

// The long comment keeps the source's own allocations out of the size
// class of the shader object, whose address the test wants reused.
std::string colourVertexGlsl(const char* colour) {
  return std::string(R"(#version 330 core
// )" + std::string(2000, '-') + R"(
layout(location = 0) in vec4 inPosition;
out vec4 qx_color0;
void main() { gl_Position = vec4(inPosition.xyz, 1.0); qx_color0 = )") + colour + "; }\n";
}

}  // namespace

TEST_F(GLShaderTest, ShaderMadeWhereAReleasedOneLivedGetsItsOwnProgram) {
  auto* gl = dynamic_cast<qxd3d9::GLDevice*>(device);
  ASSERT_NE(gl, nullptr);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  std::vector<DWORD> red = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobVertex, colourVertexGlsl("vec4(1, 0, 0, 1)"));
  std::vector<DWORD> green = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobVertex, colourVertexGlsl("vec4(0, 1, 0, 1)"));
  device->SetPixelShader(pixelShader(pixelGlsl("qx_color0")));

  IDirect3DVertexShader9* first = nullptr;
  ASSERT_EQ(device->CreateVertexShader(red.data(), &first), D3D_OK);
  uint64_t firstSerial = dynamic_cast<qxd3d9::VertexShader9*>(first)->serial();
  device->SetVertexShader(first);
  clear();
  drawFullScreen();
  read();
  EXPECT_TRUE(near(at(32, 32), {255, 0, 0, 255}, 0));
  size_t withFirst = gl->programCount();
  device->SetVertexShader(nullptr);
  // The allocator keeps a few freed blocks of each size for reuse, last
  // freed first; the GL driver leaves that list full of blocks of the
  // shader object's size. Taking them out first lets the released shader's
  // block be the next one handed out.
  std::vector<std::unique_ptr<char[]>> drained;
  for (int i = 0; i < 16; ++i) drained.push_back(std::make_unique<char[]>(sizeof(qxd3d9::VertexShader9)));
  const void* oldAddress = first;
  first->Release();
  EXPECT_EQ(gl->programCount(), withFirst - 1);  // its program went with it

  IDirect3DVertexShader9* second = nullptr;
  ASSERT_EQ(device->CreateVertexShader(green.data(), &second), D3D_OK);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed blocks back before handing them out again,
  // so the address cannot come back here; the rest of the test still holds.
  (void)oldAddress;
#else
  EXPECT_EQ(static_cast<const void*>(second), oldAddress) << "the allocator chose another address";
#endif
  EXPECT_GT(dynamic_cast<qxd3d9::VertexShader9*>(second)->serial(), firstSerial);
  device->SetVertexShader(second);
  clear();
  drawFullScreen();
  read();
  EXPECT_TRUE(near(at(32, 32), {0, 255, 0, 255}, 0));
  EXPECT_EQ(gl->programCount(), withFirst);
  device->SetVertexShader(nullptr);
  second->Release();
  EXPECT_EQ(gl->programCount(), withFirst - 1);
}

TEST_F(GLShaderTest, CompileErrorsReachTheMessageHookAndFailCreation) {
  struct Case {
    const char* what;
    DWORD kind;
    std::string glsl;
    const char* message;
  };
  const Case cases[] = {
      {"vertex syntax error", qxd3d9::kShaderBlobVertex, "#version 330 core\nvoid main() { gl_Position = vec4(1.0) }\n",
       "failed to compile"},
      {"pixel type error", qxd3d9::kShaderBlobPixel,
       "#version 330 core\nout vec4 c;\nvoid main() { c = vec3(1.0); }\n", "failed to compile"},
      {"vertex shader without main", qxd3d9::kShaderBlobVertex, "#version 330 core\nvoid other() {}\n", "no main"},
      {"pixel shader without colour output", qxd3d9::kShaderBlobPixel, "#version 330 core\nvoid main() {}\n",
       "no vec4 colour output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageCapture capture;
    std::vector<DWORD> blob = qxd3d9::makeShaderBlob(c.kind, c.glsl);
    HRESULT hr;
    IUnknown* made = nullptr;
    if (c.kind == qxd3d9::kShaderBlobVertex) {
      IDirect3DVertexShader9* shader = reinterpret_cast<IDirect3DVertexShader9*>(1);
      hr = device->CreateVertexShader(blob.data(), &shader);
      made = shader;
    } else {
      IDirect3DPixelShader9* shader = reinterpret_cast<IDirect3DPixelShader9*>(1);
      hr = device->CreatePixelShader(blob.data(), &shader);
      made = shader;
    }
    EXPECT_EQ(hr, D3DERR_INVALIDCALL);
    EXPECT_EQ(made, nullptr);
    EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    EXPECT_NE(messages.find(c.kind == qxd3d9::kShaderBlobVertex ? "vertexshader#" : "pixelshader#"),
              std::string::npos)
        << messages;
  }
  // A good shader reports nothing.
  MessageCapture capture;
  vertexShader(passVertexGlsl());
  EXPECT_EQ(messages, "");
}

TEST_F(GLShaderTest, ConstantsChangedBetweenDrawsReachEveryProgram) {
  // Two programs share the registers: A shows c5 + c150, B shows c5 + c6.
  // A indexes the register array at run time (through i0.x = 1), so it
  // keeps the array; B's fixed indices become single uniforms. Each draw
  // fills one of eight columns; the expectations follow what each program
  // must see at that draw, whatever it was last sent.
  auto shader = [&](const char* sum) {
    return vertexShader(std::string(R"(#version 330 core
layout(location = 0) in vec4 inPosition;
uniform vec4 qx_vs_c[256];
uniform ivec4 qx_vs_i[16];
out vec4 qx_color0;
void main() { gl_Position = vec4(inPosition.xyz, 1.0); qx_color0 = )") + sum + "; }\n");
  };
  IDirect3DVertexShader9* a = shader("qx_vs_c[qx_vs_i[0].x + 4] + qx_vs_c[150]");
  IDirect3DVertexShader9* b = shader("qx_vs_c[5] + qx_vs_c[6]");
  device->SetPixelShader(pixelShader(pixelGlsl("qx_color0")));
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const int one[4] = {1, 0, 0, 0};
  device->SetVertexShaderConstantI(0, one, 1);
  clear();
  int column = 0;
  auto drawColumn = [&](IDirect3DVertexShader9* s) {
    device->SetVertexShader(s);
    float x0 = -1 + column * 0.25f;
    drawQuad(x0, -1, x0 + 0.25f, 1);
    ++column;
  };
  setVertexConstant(5, 1, 0, 0, 1);
  drawColumn(a);  // 0: red
  setVertexConstant(5, 0, 1, 0, 1);
  drawColumn(b);  // 1: green
  drawColumn(a);  // 2: green, changed while B was current
  const float range[3][4] = {{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}};
  device->SetVertexShaderConstantF(4, &range[0][0], 3);  // c5 blue, c6 black
  drawColumn(b);  // 3: blue
  setVertexConstant(6, 1, 0, 0, 1);
  drawColumn(b);  // 4: magenta, one register changed since B's last draw
  // More single-register changes than the change journal keeps while A is
  // not drawn: A must still see all of them.
  for (UINT r = 100; r < 200; ++r) setVertexConstant(r, 0, 0, 0, 0);
  setVertexConstant(150, 1, 1, 0, 1);
  drawColumn(a);  // 5: blue + yellow = white
  setVertexConstant(150, 0, 0, 0, 0);
  setVertexConstant(6, 0, 0, 0, 0);
  drawColumn(a);  // 6: blue
  drawColumn(b);  // 7: blue
  read();
  const Rgba expected[8] = {{255, 0, 0, 255},   {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                            {255, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(near(at(i * 8 + 4, 32), expected[i], 0)) << "column " << i;
}
