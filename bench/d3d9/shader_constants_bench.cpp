// Cost of shader objects through the Direct3D 9 layer over hand-written GL
// for a frame of many draws with one constant register changed between
// them. Both paths run in this process; the ratio layer / direct is printed
// last.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "constant_scene.h"
#include "direct_gl_constants.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/shader_blob.h"
#include "gl_bench_support.h"

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
uniform vec4 qx_vs_c[256];
void main() { gl_Position = vec4(inPosition.xyz + qx_vs_c[4].xyz, 1.0); })";

const char* kPixelShader = R"(#version 330 core
uniform vec4 qx_ps_c[224];
out vec4 fragColor;
void main() { fragColor = qx_ps_c[0]; })";

class LayerConstants {
 public:
  bool create() {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = bench::kConstantTargetSize;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (!d3d_ || FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                           &device_)))
      return false;
    std::vector<DWORD> vs = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobVertex, kVertexShader,
                                                   {{"Offset", qxd3d9::ShaderRegisterSet::Float4, 4, 1}});
    std::vector<DWORD> ps = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobPixel, kPixelShader,
                                                   {{"Colour", qxd3d9::ShaderRegisterSet::Float4, 0, 1}});
    if (FAILED(device_->CreateVertexShader(vs.data(), &vertexShader_)) ||
        FAILED(device_->CreatePixelShader(ps.data(), &pixelShader_)))
      return false;
    device_->CreateVertexBuffer(sizeof bench::kSmallQuad, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb_,
                                nullptr);
    void* p = nullptr;
    vb_->Lock(0, 0, &p, 0);
    std::memcpy(p, bench::kSmallQuad, sizeof bench::kSmallQuad);
    vb_->Unlock();
    const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    device_->SetPixelShaderConstantF(0, colour, 1);
    device_->SetVertexShader(vertexShader_);
    device_->SetPixelShader(pixelShader_);
    return true;
  }

  ~LayerConstants() {
    if (device_) {
      device_->SetVertexShader(nullptr);
      device_->SetPixelShader(nullptr);
    }
    for (IUnknown* object : std::initializer_list<IUnknown*>{vb_, vertexShader_, pixelShader_, device_, d3d_})
      if (object) object->Release();
  }

  void draw() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 64), 1.0f, 0);
    device_->BeginScene();
    device_->SetFVF(D3DFVF_XYZ);
    device_->SetStreamSource(0, vb_, 0, sizeof bench::kSmallQuad[0]);
    for (int i = 0; i < bench::kConstantDraws; ++i) {
      float offset[4];
      bench::quadOffset(i, offset);
      device_->SetVertexShaderConstantF(bench::kOffsetRegister, offset, 1);
      device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    device_->EndScene();
    UINT w, h;
    qxReadBackBuffer(device_, &frame_, &w, &h);  // waits for the frame, as the direct path's read-back
  }

 private:
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DVertexBuffer9* vb_ = nullptr;
  IDirect3DVertexShader9* vertexShader_ = nullptr;
  IDirect3DPixelShader9* pixelShader_ = nullptr;
  std::vector<BYTE> frame_;
};

LayerConstants* layer = nullptr;
bench::DirectGLConstants* direct = nullptr;

void BM_LayerShaderConstants(benchmark::State& state) {
  for (auto _ : state) layer->draw();
}

void BM_DirectGLUniforms(benchmark::State& state) {
  for (auto _ : state) direct->draw();
}

// Repeated and interleaved so that load from other processes falls on both
// paths alike; the ratio uses the medians.
BENCHMARK(BM_LayerShaderConstants)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_DirectGLUniforms)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
  bench::initVideo();
  layer = new LayerConstants;
  direct = new bench::DirectGLConstants;
  if (!layer->create() || !direct->create()) {
    std::fprintf(stderr, "no OpenGL context, or the shaders failed to build\n");
    return 1;
  }
  bench::RatioReporter reporter;
  bench::runInterleaved(argc, argv, reporter);
  double l = reporter.times["BM_LayerShaderConstants"], d = reporter.times["BM_DirectGLUniforms"];
  double lc = reporter.cpuTimes["BM_LayerShaderConstants"], dc = reporter.cpuTimes["BM_DirectGLUniforms"];
  if (l > 0 && d > 0 && lc > 0 && dc > 0)
    std::printf("layer / direct GL: %.3f wall time, %.3f CPU time of the calling thread (%d draws, one constant "
                "register changed before each; target <= 1.2)\n",
                l / d, lc / dc, bench::kConstantDraws);
  delete layer;
  delete direct;
  return 0;
}
