// Cost of the Direct3D 9 layer over hand-written GL for a frame of many
// small draws with texture, blend and transform changes between them.
// Both paths run in this process; the ratio layer / direct is printed last.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "direct_gl_frame.h"
#include "frame_scene.h"
#include "gl_bench_support.h"
#include "platform/d3d9/d3d9.h"

namespace {

class LayerFrame {
 public:
  bool create() {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = bench::kTargetSize;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (!d3d_ || FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                           &device_)))
      return false;
    device_->CreateVertexBuffer(sizeof bench::kQuad, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &vb_, nullptr);
    void* p = nullptr;
    vb_->Lock(0, 0, &p, 0);
    std::memcpy(p, bench::kQuad, sizeof bench::kQuad);
    vb_->Unlock();
    const DWORD texels[2][4] = {{0xffffffffu, 0xff808080u, 0xff808080u, 0xffffffffu},
                                {0x80ff0000u, 0x8000ff00u, 0x800000ffu, 0x80ffffffu}};
    for (int i = 0; i < 2; ++i) {
      device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures_[i], nullptr);
      D3DLOCKED_RECT lr{};
      textures_[i]->LockRect(0, &lr, nullptr, 0);
      for (int y = 0; y < 2; ++y) std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &texels[i][y * 2], 8);
      textures_[i]->UnlockRect(0);
    }
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &identity);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    return true;
  }

  ~LayerFrame() {
    if (vb_) vb_->Release();
    for (IDirect3DTexture9* t : textures_)
      if (t) t->Release();
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
  }

  void draw() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 64), 1.0f, 0);
    device_->BeginScene();
    device_->SetFVF(kFvf);
    device_->SetStreamSource(0, vb_, 0, sizeof(bench::QuadVertex));
    for (int i = 0; i < bench::kDraws; ++i) {
      D3DMATRIX world;
      bench::worldMatrix(i, &world._11);
      device_->SetTexture(0, textures_[i & 1]);
      device_->SetRenderState(D3DRS_ALPHABLENDENABLE, (i & 2) ? TRUE : FALSE);
      device_->SetTransform(D3DTS_WORLD, &world);
      device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    device_->EndScene();
    UINT w, h;
    qxReadBackBuffer(device_, &frame_, &w, &h);  // waits for the frame, as the direct path's read-back
  }

 private:
  static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DVertexBuffer9* vb_ = nullptr;
  IDirect3DTexture9* textures_[2] = {};
  std::vector<BYTE> frame_;
};

LayerFrame* layer = nullptr;
bench::DirectGLFrame* direct = nullptr;

void BM_LayerFrame(benchmark::State& state) {
  for (auto _ : state) layer->draw();
}

void BM_DirectGLFrame(benchmark::State& state) {
  for (auto _ : state) direct->draw();
}

// Repeated and interleaved so that load from other processes falls on both
// paths alike; the ratio uses the medians.
BENCHMARK(BM_LayerFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_DirectGLFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
  bench::initVideo();
  layer = new LayerFrame;
  direct = new bench::DirectGLFrame;
  if (!layer->create() || !direct->create()) {
    std::fprintf(stderr, "no OpenGL context\n");
    return 1;
  }
  bench::RatioReporter reporter;
  bench::runInterleaved(argc, argv, reporter);
  double l = reporter.times["BM_LayerFrame"], d = reporter.times["BM_DirectGLFrame"];
  double lc = reporter.cpuTimes["BM_LayerFrame"], dc = reporter.cpuTimes["BM_DirectGLFrame"];
  if (l > 0 && d > 0 && lc > 0 && dc > 0)
    std::printf("layer / direct GL: %.3f wall time, %.3f CPU time of the calling thread (%d draws per frame; "
                "target <= 1.3)\n",
                l / d, lc / dc, bench::kDraws);
  delete layer;
  delete direct;
  return 0;
}
