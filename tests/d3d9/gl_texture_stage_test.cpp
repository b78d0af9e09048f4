// Texture-stage operations and blending, probed against Direct3D 9's
// documented formulas. The set-ups are those the player's "textureOp_" and
// "blendOp_" functions make, plus the arithmetic operations and argument
// modifiers.

#include <algorithm>
#include <array>
#include <functional>

#include "gl_fixture.h"

namespace {

constexpr D3DCOLOR kTexel = D3DCOLOR_ARGB(128, 200, 100, 50);
constexpr D3DCOLOR kTexel1 = D3DCOLOR_ARGB(64, 10, 20, 30);
constexpr D3DCOLOR kDiffuse = D3DCOLOR_ARGB(255, 100, 150, 200);
constexpr D3DCOLOR kBackground = D3DCOLOR_XRGB(40, 80, 120);

struct Color {
  float r, g, b, a;
};

Color unpack(D3DCOLOR c) {
  return {float((c >> 16) & 255) / 255.f, float((c >> 8) & 255) / 255.f, float(c & 255) / 255.f,
          float(c >> 24) / 255.f};
}

Rgba toRgba(Color c) {
  auto q = [](float v) { return int(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Color map(Color a, Color b, const std::function<float(float, float)>& f) {
  return {f(a.r, b.r), f(a.g, b.g), f(a.b, b.b), f(a.a, b.a)};
}

struct StageCase {
  const char* name;
  std::function<void(IDirect3DDevice9*)> setup;
  Color expected;  // blended result over the background
};

}  // namespace

TEST_F(GLDeviceTest, StageOperationsAndBlendingFollowTheDocumentedFormulas) {
  const Color tex = unpack(kTexel), tex1 = unpack(kTexel1), dif = unpack(kDiffuse), bg = unpack(kBackground);
  const D3DCOLOR factor = 0x7f7f7f7f;
  const Color tf = unpack(factor);
  auto mul = [](float a, float b) { return a * b; };
  auto over = [&](Color src, float srcFactor, float dstFactor) {
    return map(src, bg, [&](float s, float d) { return s * srcFactor + d * dstFactor; });
  };
  auto blendAlpha = [&](Color c, float alpha) { return over(c, alpha, 1 - alpha); };
  auto rs = [](IDirect3DDevice9* d, D3DRENDERSTATETYPE s, DWORD v) { d->SetRenderState(s, v); };
  auto tss = [](IDirect3DDevice9* d, DWORD st, D3DTEXTURESTAGESTATETYPE s, DWORD v) {
    d->SetTextureStageState(st, s, v);
  };
  auto modulate = [&](DWORD op, float scale) {
    return [=](IDirect3DDevice9* d) {
      tss(d, 0, D3DTSS_COLOROP, op);
      tss(d, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      tss(d, 0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
      rs(d, D3DRS_ALPHABLENDENABLE, TRUE);
      rs(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      rs(d, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      rs(d, D3DRS_TEXTUREFACTOR, factor);
    };
  };
  auto modulated = [&](float scale) {
    Color c = map(tex, tf, [&](float a, float b) { return std::min(1.f, a * b * scale); });
    return blendAlpha(c, tex.a);
  };

  const StageCase cases[] = {
      {"textureOp_null",
       [&](auto d) {
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         tss(d, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
       },
       tex},
      {"textureOp_stdLighting",
       [&](auto d) {
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
         tss(d, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
         tss(d, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
       },
       map(tex, dif, mul)},
      {"textureOp_modulate 1", modulate(D3DTOP_MODULATE, 1), modulated(1)},
      {"textureOp_modulate 2", modulate(D3DTOP_MODULATE2X, 2), modulated(2)},
      {"textureOp_modulate 3", modulate(D3DTOP_MODULATE4X, 4), modulated(4)},
      {"textureOp_customColorStage to TEMP then SELECTARG2 TEMP",
       [&](auto d) {
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         tss(d, 0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
         tss(d, 0, D3DTSS_RESULTARG, D3DTA_TEMP);
         tss(d, 1, D3DTSS_COLOROP, D3DTOP_MODULATE);
         tss(d, 1, D3DTSS_COLORARG1, D3DTA_TEMP);
         tss(d, 1, D3DTSS_COLORARG2, D3DTA_CURRENT);  // CURRENT is still the diffuse colour
       },
       map(dif, dif, mul)},
      {"blendOp_2stageModulateAlpha",
       [&](auto d) {
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         tss(d, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
         tss(d, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
         tss(d, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
         tss(d, 0, D3DTSS_RESULTARG, D3DTA_TEMP);
         tss(d, 1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
         tss(d, 1, D3DTSS_COLORARG2, D3DTA_TEMP);
         tss(d, 1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
         tss(d, 1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
         tss(d, 1, D3DTSS_TEXCOORDINDEX, 0);
         rs(d, D3DRS_ALPHABLENDENABLE, TRUE);
         rs(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
         rs(d, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
       },
       blendAlpha(tex, tex1.a)},
      {"blendOp_colorBurn",
       [&](auto d) {
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         rs(d, D3DRS_ALPHABLENDENABLE, TRUE);
         rs(d, D3DRS_SRCBLEND, D3DBLEND_ZERO);
         rs(d, D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
       },
       map(bg, tex, mul)},
      {"blendOp_additiveBlending",
       [&](auto d) {
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         rs(d, D3DRS_ALPHABLENDENABLE, TRUE);
         rs(d, D3DRS_SRCBLEND, D3DBLEND_ONE);
         rs(d, D3DRS_DESTBLEND, D3DBLEND_ONE);
       },
       over(tex, 1, 1)},
      {"blendOp_additiveBlendingFactor",
       [&](auto d) {
         rs(d, D3DRS_ALPHABLENDENABLE, TRUE);
         rs(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
         rs(d, D3DRS_DESTBLEND, D3DBLEND_ONE);
         rs(d, D3DRS_TEXTUREFACTOR, 0x3f000000);
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         tss(d, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
         tss(d, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
         tss(d, 0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
       },
       over(tex, 63.f / 255.f, 1)},
      {"blendOp_blend with the inverse source alpha",
       [&](auto d) {
         rs(d, D3DRS_ALPHABLENDENABLE, TRUE);
         rs(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
         rs(d, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
         rs(d, D3DRS_TEXTUREFACTOR, 0x3f000000);
         tss(d, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
         tss(d, 0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
       },
       blendAlpha(map(tex, dif, mul), 63.f / 255.f)},
      {"ADD", [&](auto d) { tss(d, 0, D3DTSS_COLOROP, D3DTOP_ADD); },
       map(tex, dif, [](float a, float b) { return std::min(1.f, a + b); })},
      {"SUBTRACT", [&](auto d) { tss(d, 0, D3DTSS_COLOROP, D3DTOP_SUBTRACT); },
       map(tex, dif, [](float a, float b) { return std::max(0.f, a - b); })},
      {"ADDSIGNED", [&](auto d) { tss(d, 0, D3DTSS_COLOROP, D3DTOP_ADDSIGNED); },
       map(tex, dif, [](float a, float b) { return std::clamp(a + b - 0.5f, 0.f, 1.f); })},
      {"ADDSMOOTH", [&](auto d) { tss(d, 0, D3DTSS_COLOROP, D3DTOP_ADDSMOOTH); },
       map(tex, dif, [](float a, float b) { return std::min(1.f, a + b - a * b); })},
      {"BLENDTEXTUREALPHA", [&](auto d) { tss(d, 0, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA); },
       map(tex, dif, [&](float a, float b) { return a * tex.a + b * (1 - tex.a); })},
      {"complemented and alpha-replicated arguments",
       [&](auto d) {
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
         tss(d, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
         tss(d, 0, D3DTSS_COLORARG2, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
       },
       map(tex, tex, [&](float a, float) { return (1 - a) * tex.a; })},
      {"LERP",
       [&](auto d) {
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_LERP);
         tss(d, 0, D3DTSS_COLORARG0, D3DTA_TFACTOR);
       },
       map(tex, dif, [&](float a, float b) { return tf.r * a + (1 - tf.r) * b; })},
      {"MULTIPLYADD",
       [&](auto d) {
         tss(d, 0, D3DTSS_COLOROP, D3DTOP_MULTIPLYADD);
         tss(d, 0, D3DTSS_COLORARG0, D3DTA_TFACTOR);
       },
       map(tex, dif, [&](float a, float b) { return std::min(1.f, tf.r + a * b); })},
      {"DOTPRODUCT3",
       [&](auto d) { tss(d, 0, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3); },
       [&] {
         float dot = (tex.r * 2 - 1) * (dif.r * 2 - 1) + (tex.g * 2 - 1) * (dif.g * 2 - 1) +
                     (tex.b * 2 - 1) * (dif.b * 2 - 1);
         float v = std::clamp(dot, 0.f, 1.f);
         return Color{v, v, v, v};
       }()},
  };

  IDirect3DTexture9* t0 = makeTexture(2, 2, [](UINT, UINT) { return kTexel; });
  IDirect3DTexture9* t1 = makeTexture(2, 2, [](UINT, UINT) { return kTexel1; });
  for (const StageCase& c : cases) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    // Defaults: stage 0 MODULATE(TEXTURE, CURRENT), stage 1 off, no blending.
    for (DWORD s = 0; s < 2; ++s) {
      tss(device, s, D3DTSS_COLOROP, s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
      tss(device, s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      tss(device, s, D3DTSS_COLORARG2, D3DTA_CURRENT);
      tss(device, s, D3DTSS_ALPHAOP, s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
      tss(device, s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      tss(device, s, D3DTSS_RESULTARG, D3DTA_CURRENT);
      tss(device, s, D3DTSS_TEXCOORDINDEX, s);
    }
    rs(device, D3DRS_ALPHABLENDENABLE, FALSE);
    rs(device, D3DRS_TEXTUREFACTOR, factor);
    device->SetTexture(0, t0);
    device->SetTexture(1, t1);
    c.setup(device);
    drawRect(0, 0, 16, 16, kDiffuse);
    read();
    EXPECT_TRUE(near(at(8, 8), toRgba(c.expected), 2)) << c.name;
    EXPECT_TRUE(near(at(20, 20), toRgba(bg), 0)) << c.name;
  }
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  t0->Release();
  t1->Release();
}

// Every operation, argument source and coordinate generation mode builds a
// working program (a generated program that fails to compile makes the draw
// fail).
TEST_F(GLDeviceTest, EveryStageOperationAndSourceBuildsAProgram) {
  IDirect3DTexture9* t = makeTexture(2, 2, [](UINT, UINT) { return kTexel; });
  device->SetTexture(0, t);
  device->SetTexture(1, t);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetFVF(kRhwFvf);
  const DWORD sources[] = {D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_SPECULAR, D3DTA_TEMP,
                           D3DTA_CONSTANT, D3DTA_TEXTURE | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE};
  for (DWORD op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op) {
    DWORD source = sources[op % 8];
    device->SetTextureStageState(0, D3DTSS_COLOROP, op);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, op);
    device->SetTextureStageState(0, D3DTSS_COLORARG0, source);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, source);
    device->SetTextureStageState(1, D3DTSS_RESULTARG, op % 2 ? D3DTA_TEMP : D3DTA_CURRENT);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, std::array<RhwVertex, 3>{}.data(), sizeof(RhwVertex)),
              D3D_OK)
        << "op " << op;
  }
  // Camera-space coordinate generation with texture matrices, on lit
  // geometry with fog and all light types.
  struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
  } tri[3] = {};
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP);
  device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  for (DWORD type = D3DLIGHT_POINT; type <= D3DLIGHT_DIRECTIONAL; ++type) {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHTTYPE(type);
    light.Direction = {0, 0, 1};
    light.Range = 10;
    light.Attenuation0 = 1;
    light.Phi = 1;
    light.Theta = 0.5f;
    device->SetLight(type, &light);
    device->LightEnable(type, TRUE);
  }
  for (DWORD gen = 0; gen <= 4; ++gen) {
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, gen << 16);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, gen % 2 ? D3DTTFF_COUNT3 : D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(Vertex)), D3D_OK) << "generation " << gen;
  }
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  t->Release();
}
