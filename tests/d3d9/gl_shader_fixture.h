#pragma once
// Shader objects from GLSL on the headless GL device, released at the end
// of the test, and clip-space quads to draw with them.

#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/d3d9/shader_blob.h"

// Position and one texture coordinate set.
struct TexVertex {
  float x, y, z;
  float u, v;
};
inline constexpr DWORD kTexFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// Position, diffuse colour and one texture coordinate set.
struct ColorTexVertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};
inline constexpr DWORD kColorTexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A vertex shader that passes position (as the clip position) and the
// texture coordinates through and takes colour 0 from c0, colour 1 from
// c1 and fog from c2.x; `extra` adds statements to its main.
inline std::string passVertexGlsl(const std::string& extra = "") {
  return R"(#version 330 core
layout(location = 0) in vec4 inPosition;
layout(location = 7) in vec4 inTex0;
uniform vec4 qx_vs_c[256];
out vec4 qx_color0;
out vec4 qx_color1;
out vec4 qx_texcoord0;
out float qx_fog;
void main() {
  gl_Position = vec4(inPosition.xyz, 1.0);
  qx_color0 = qx_vs_c[0];
  qx_color1 = qx_vs_c[1];
  qx_texcoord0 = inTex0;
  qx_fog = qx_vs_c[2].x;
)" + extra + "}\n";
}

// A pixel shader whose colour is `expression`.
inline std::string pixelGlsl(const std::string& expression) {
  return R"(#version 330 core
in vec4 qx_color0;
in vec4 qx_texcoord0;
uniform vec4 qx_ps_c[224];
out vec4 fragColor;
void main() { fragColor = )" + expression + "; }\n";
}

class GLShaderTest : public GLDeviceTest {
 protected:
  void TearDown() override {
    if (device) {
      device->SetVertexShader(nullptr);
      device->SetPixelShader(nullptr);
    }
    for (IUnknown* shader : shaders_) shader->Release();
    GLDeviceTest::TearDown();
  }

  IDirect3DVertexShader9* vertexShader(const std::string& glsl, DWORD flags = 0) {
    std::vector<DWORD> blob = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobVertex, glsl, {}, flags);
    IDirect3DVertexShader9* shader = nullptr;
    EXPECT_EQ(device->CreateVertexShader(blob.data(), &shader), D3D_OK) << glsl;
    if (shader) shaders_.push_back(shader);
    return shader;
  }

  IDirect3DPixelShader9* pixelShader(const std::string& glsl, DWORD flags = 0) {
    std::vector<DWORD> blob = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobPixel, glsl, {}, flags);
    IDirect3DPixelShader9* shader = nullptr;
    EXPECT_EQ(device->CreatePixelShader(blob.data(), &shader), D3D_OK) << glsl;
    if (shader) shaders_.push_back(shader);
    return shader;
  }

  void setVertexConstant(UINT reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    ASSERT_EQ(device->SetVertexShaderConstantF(reg, v, 1), D3D_OK);
  }
  void setPixelConstant(UINT reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    ASSERT_EQ(device->SetPixelShaderConstantF(reg, v, 1), D3D_OK);
  }

  // A quad from (x0, y0) to (x1, y1) in clip units (y up), texture
  // coordinates 0..1 from its top left, white diffuse.
  void drawQuad(float x0, float y0, float x1, float y1, float z = 0.5f) {
    ColorTexVertex v[4] = {{x0, y1, z, 0xffffffffu, 0, 0},
                           {x1, y1, z, 0xffffffffu, 1, 0},
                           {x0, y0, z, 0xffffffffu, 0, 1},
                           {x1, y0, z, 0xffffffffu, 1, 1}};
    device->SetFVF(kColorTexFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColorTexVertex)), D3D_OK);
  }
  void drawFullScreen(float z = 0.5f) { drawQuad(-1, -1, 1, 1, z); }

  // Fixed-function state for the generated halves: no lighting or culling,
  // stage 0 passes the diffuse colour and alpha.
  void plainFixedFunction() {
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  }

  void clear() { device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0); }

  std::vector<IUnknown*> shaders_;
};

inline DWORD floatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}
