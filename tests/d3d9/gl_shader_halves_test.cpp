// A shader object for one stage with the fixed-function pipeline for the
// other; alpha test, fog and user clip planes around shader objects.

#include "gl_shader_fixture.h"

namespace {

D3DMATRIX translation(float x, float y, float z) {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  m._41 = x;
  m._42 = y;
  m._43 = z;
  return m;
}

// Which stages run shader objects.
enum class Pipeline { Both, VertexShaderOnly, PixelShaderOnly };

const char* name(Pipeline p) {
  switch (p) {
    case Pipeline::Both: return "both shaders";
    case Pipeline::VertexShaderOnly: return "vertex shader only";
    default: return "pixel shader only";
  }
}

}  // namespace

TEST_F(GLShaderTest, VertexShaderOutputsFeedTheFixedFunctionTextureStages) {
  // 2x2 texture: red, green / blue, white.
  IDirect3DTexture9* texture = makeTexture(2, 2, [](UINT x, UINT y) {
    static const DWORD texels[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
    return texels[y * 2 + x];
  });
  // The shader mirrors u, so the texture must be sampled with its output
  // and not with the vertex's coordinates.
  device->SetVertexShader(vertexShader(passVertexGlsl("  qx_texcoord0.x = 1.0 - inTex0.x;\n")));
  setVertexConstant(0, 1.0f, 0.5f, 1.0f, 1.0f);
  device->SetTexture(0, texture);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  clear();
  drawFullScreen();
  read();
  EXPECT_TRUE(near(at(16, 16), {0, 128, 0, 255}, 1));     // green x (1, 0.5, 1)
  EXPECT_TRUE(near(at(48, 16), {255, 0, 0, 255}, 1));     // red
  EXPECT_TRUE(near(at(16, 48), {255, 128, 255, 255}, 1)); // white x (1, 0.5, 1)
  EXPECT_TRUE(near(at(48, 48), {0, 0, 255, 255}, 1));     // blue
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(GLShaderTest, PixelShaderRunsOverFixedFunctionTransformAndTexCoords) {
  plainFixedFunction();
  // The world matrix moves the quad from x -0.5..0 to 0..0.5 (pixels 32..47);
  // the texture matrix halves u.
  D3DMATRIX world = translation(0.5f, 0, 0), halveU = translation(0, 0, 0);
  halveU._11 = 0.5f;
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTransform(D3DTS_TEXTURE0, &halveU);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  device->SetPixelShader(pixelShader(pixelGlsl("vec4(qx_color0.r * qx_ps_c[0].r, qx_texcoord0.x, 0.0, 1.0)")));
  setPixelConstant(0, 0.5f, 0, 0, 0);
  clear();
  drawQuad(-0.5f, -1, 0, 1);
  read();
  EXPECT_TRUE(near(at(31, 32), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(48, 32), {0, 0, 0, 255}, 0));
  // Pixel centres sit on integer coordinates: pixel 40 is half-way, u 0.5
  // halved to 0.25.
  EXPECT_TRUE(near(at(40, 32), {128, 64, 0, 255}, 2));
  EXPECT_TRUE(near(at(32, 32), {128, 0, 0, 255}, 2));
}

TEST_F(GLShaderTest, AlphaTestAppliesWhicheverStageIsAShader) {
  struct Case {
    DWORD func, ref;
    float alpha;
    bool passes;
  };
  const Case cases[] = {
      {D3DCMP_GREATEREQUAL, 0x80, 128 / 255.0f, true},
      {D3DCMP_GREATEREQUAL, 0x80, 127 / 255.0f, false},
      {D3DCMP_LESS, 0x80, 127 / 255.0f, true},
      {D3DCMP_NEVER, 0x00, 1.0f, false},
  };
  plainFixedFunction();
  IDirect3DVertexShader9* vs = vertexShader(passVertexGlsl());
  IDirect3DPixelShader9* ps = pixelShader(pixelGlsl("vec4(qx_color0.rgb, qx_ps_c[0].a)"));
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  for (Pipeline p : {Pipeline::Both, Pipeline::VertexShaderOnly, Pipeline::PixelShaderOnly}) {
    device->SetVertexShader(p == Pipeline::PixelShaderOnly ? nullptr : vs);
    device->SetPixelShader(p == Pipeline::VertexShaderOnly ? nullptr : ps);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << name(p) << ", func " << c.func << ", alpha " << c.alpha);
      device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
      device->SetRenderState(D3DRS_ALPHAREF, c.ref);
      setVertexConstant(0, 1, 1, 1, c.alpha);
      setPixelConstant(0, 1, 1, 1, c.alpha);
      clear();
      drawFullScreen();
      read();
      EXPECT_TRUE(near(at(32, 32), c.passes ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}, 0));
    }
  }
}

TEST_F(GLShaderTest, FogAroundShadersFollowsTheVertexHalfOrTheDepth) {
  struct Case {
    const char* what;
    Pipeline pipeline;
    DWORD tableMode, vertexMode;
    DWORD pixelFlags;
    bool vertexWritesFog;
    Rgba expected;
  };
  // White geometry, red fog, depth 0.5, linear fog from 0 to 1; the vertex
  // shader's FOG output is 0.25.
  const Case cases[] = {
      {"shader fog output", Pipeline::Both, D3DFOG_NONE, D3DFOG_NONE, 0, true, {255, 64, 64, 255}},
      {"shader fog output, fixed pixel stage", Pipeline::VertexShaderOnly, D3DFOG_NONE, D3DFOG_NONE, 0, true,
       {255, 64, 64, 255}},
      {"no fog output means unfogged", Pipeline::Both, D3DFOG_NONE, D3DFOG_NONE, 0, false, {255, 255, 255, 255}},
      {"table fog from depth", Pipeline::Both, D3DFOG_LINEAR, D3DFOG_NONE, 0, true, {255, 128, 128, 255}},
      {"table fog, fixed pixel stage", Pipeline::VertexShaderOnly, D3DFOG_LINEAR, D3DFOG_NONE, 0, true,
       {255, 128, 128, 255}},
      {"ps_3_0 class fogs itself", Pipeline::Both, D3DFOG_LINEAR, D3DFOG_NONE, qxd3d9::kShaderBlobModel3, true,
       {255, 255, 255, 255}},
      {"fixed vertex fog under a pixel shader", Pipeline::PixelShaderOnly, D3DFOG_NONE, D3DFOG_LINEAR, 0, true,
       {255, 128, 128, 255}},
  };
  plainFixedFunction();
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(255, 0, 0));
  device->SetRenderState(D3DRS_FOGSTART, floatBits(0.0f));
  device->SetRenderState(D3DRS_FOGEND, floatBits(1.0f));
  setVertexConstant(0, 1, 1, 1, 1);
  setVertexConstant(2, 0.25f, 0, 0, 0);
  IDirect3DVertexShader9* withFog = vertexShader(passVertexGlsl());
  IDirect3DVertexShader9* withoutFog = vertexShader(R"(#version 330 core
layout(location = 0) in vec4 inPosition;
out vec4 qx_color0;
void main() { gl_Position = vec4(inPosition.xyz, 1.0); qx_color0 = vec4(1.0); })");
  IDirect3DPixelShader9* plain = pixelShader(pixelGlsl("qx_color0"));
  IDirect3DPixelShader9* model3 = pixelShader(pixelGlsl("qx_color0"), qxd3d9::kShaderBlobModel3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device->SetRenderState(D3DRS_FOGTABLEMODE, c.tableMode);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertexMode);
    IDirect3DVertexShader9* vs = c.vertexWritesFog ? withFog : withoutFog;
    device->SetVertexShader(c.pipeline == Pipeline::PixelShaderOnly ? nullptr : vs);
    device->SetPixelShader(c.pipeline == Pipeline::VertexShaderOnly ? nullptr : c.pixelFlags ? model3 : plain);
    clear();
    drawFullScreen(0.5f);
    read();
    EXPECT_TRUE(near(at(32, 32), c.expected, 2));
  }
}

TEST_F(GLShaderTest, ClipPlanesAreInClipSpaceUnderAVertexShaderAndInWorldSpaceWithout) {
  plainFixedFunction();
  // The view moves everything right by half the screen; the plane keeps
  // x >= -0.234375, which falls between pixel centres.
  D3DMATRIX view = translation(0.5f, 0, 0);
  device->SetTransform(D3DTS_VIEW, &view);
  const float plane[4] = {1, 0, 0, 0.234375f};
  device->SetClipPlane(0, plane);
  device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
  setVertexConstant(0, 1, 1, 1, 1);
  device->SetPixelShader(pixelShader(pixelGlsl("qx_color0")));

  // Vertex shader (ignores the view): clip x >= -0.234375 keeps pixels 25
  // and up.
  device->SetVertexShader(vertexShader(passVertexGlsl()));
  clear();
  drawFullScreen();
  read();
  EXPECT_TRUE(near(at(24, 32), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(25, 32), {255, 255, 255, 255}, 0));

  // Fixed-function vertices: the plane is in world space, which lands at
  // clip x >= 0.265625, pixel 41.
  device->SetVertexShader(nullptr);
  clear();
  drawFullScreen();
  read();
  EXPECT_TRUE(near(at(40, 32), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(at(41, 32), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(near(at(60, 32), {255, 255, 255, 255}, 0));
}
