// Shader objects made from GLSL blobs: constants reach both stages and the
// clip-space conventions match the fixed-function path; alpha testing.

#include "gl_fixture.h"
#include "platform/d3d9/shader_blob.h"
#include "random_calls.h"

// The vertex shader outputs c3 and the pixel shader multiplies it by c1: (1, 0.5, 0.25, 1) * (0.5,
// 1, 1, 1) = (0.5, 0.5, 0.25, 1), read back as (128, 128, 64, 255).
TEST_F(GLDeviceTest, ShaderObjectsReceiveConstantsAndKeepOrientation) {
  const char* vs = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
uniform vec4 qx_vs_c[256];
out vec4 color;
void main() {
  gl_Position = vec4(inPosition.xyz, 1.0);
  color = qx_vs_c[3];
})";
  const char* ps = R"(#version 330 core
in vec4 color;
uniform vec4 qx_ps_c[224];
out vec4 fragColor;
void main() { fragColor = color * qx_ps_c[1]; })";
  std::vector<DWORD> vsBlob = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobVertex, vs);
  std::vector<DWORD> psBlob = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobPixel, ps);
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  ASSERT_EQ(device->CreateVertexShader(vsBlob.data(), &vertexShader), D3D_OK);
  ASSERT_EQ(device->CreatePixelShader(psBlob.data(), &pixelShader), D3D_OK);
  IDirect3DPixelShader9* wrongKind = nullptr;
  // A vertex-kind blob passed to CreatePixelShader is refused, and the output pointer is left
  // null.
  EXPECT_EQ(device->CreatePixelShader(vsBlob.data(), &wrongKind), D3DERR_INVALIDCALL);
  EXPECT_EQ(wrongKind, nullptr);
  UINT size = 0;
  // With a null buffer, GetFunction reports the size in bytes, which is 4 per DWORD of the blob.
  ASSERT_EQ(pixelShader->GetFunction(nullptr, &size), D3D_OK);
  EXPECT_EQ(size, psBlob.size() * 4);

  const float vsColor[4] = {1.0f, 0.5f, 0.25f, 1.0f};
  const float psScale[4] = {0.5f, 1.0f, 1.0f, 1.0f};
  device->SetVertexShaderConstantF(3, vsColor, 1);
  device->SetPixelShaderConstantF(1, psScale, 1);
  device->SetVertexShader(vertexShader);
  device->SetPixelShader(pixelShader);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  // Clip y runs up, so y 0..1 should fill rows 0..31 of the 64-row target. Row 32 staying black
  // shows the same top-down orientation as the fixed-function path.
  const float quad[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, 0, 0.5f}, {1, 0, 0.5f}};  // upper half
  device->SetFVF(D3DFVF_XYZ);
  // The stride of 12 is three floats per vertex.
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 12), D3D_OK);
  read();
  EXPECT_TRUE(near(at(10, 5), {128, 128, 64, 255}, 1));
  EXPECT_TRUE(near(at(10, 31), {128, 128, 64, 255}, 1));
  EXPECT_TRUE(near(at(10, 32), {0, 0, 0, 255}, 0));

  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  vertexShader->Release();
  pixelShader->Release();
}

TEST_F(GLDeviceTest, AlphaTestComparesEightBitAlphaWithTheReference) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // With a reference of 0x80, alpha 0x80 passes GREATEREQUAL and 0x7f, one step below, fails. This
  // checks the comparison on 8-bit values.
  device->SetRenderState(D3DRS_ALPHAREF, 0x80);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  drawRect(0, 0, 8, 8, D3DCOLOR_ARGB(0x80, 255, 255, 255));   // passes
  drawRect(8, 0, 16, 8, D3DCOLOR_ARGB(0x7f, 255, 255, 255));  // fails
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
  drawRect(16, 0, 24, 8, D3DCOLOR_ARGB(0x7f, 255, 255, 255));  // passes
  read();
  EXPECT_TRUE(near(at(4, 4), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(near(at(12, 4), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(20, 4), {255, 255, 255, 255}, 0));
}

TEST_F(GLDeviceTest, PresentWorksHeadlessOutsideScenes) {
  EXPECT_EQ(device->BeginScene(), D3D_OK);
  // Present is refused between BeginScene and EndScene. After EndScene it succeeds even without a
  // window.
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->EndScene(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// The test passes as long as all 3000 calls return.
TEST_F(GLDeviceTest, RandomArgumentsNeverCrash) { makeRandomCalls(device, 3000); }
