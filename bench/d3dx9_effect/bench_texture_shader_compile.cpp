// Compiling the showcase's procedural-texture function (a tx_1_0 texture
// shader) with an empty on-disk shader cache (cold: the compiler runs in a
// child process and the result is stored) and with a filled one (warm: the
// result is read back, no compiler). Both run in this process, after one
// compile that pays the compiler's one-time set-up; the warm / cold ratio
// is printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/d3dx9/effect/fx_shader_cache.h"
#include "platform/d3dx9/effect/fx_texture_shader_compile.h"
#include "ratio_reporter.h"

namespace {

std::string source;
std::filesystem::path cacheFolder;

void compileOnce(const qxfx::FxShaderCache* cache)
{
    qxfx::TxCompileResult r = qxfx::compileTextureShaderFunction(source, {}, "plasma", cache);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        std::abort();
    }
    benchmark::DoNotOptimize(r.code.glsl.data());
}

void BM_TextureShaderCold(benchmark::State& state)
{
    qxfx::FxShaderCache cache(cacheFolder / "cold");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(cache.folder());
        state.ResumeTiming();
        compileOnce(&cache);
    }
}

void BM_TextureShaderWarm(benchmark::State& state)
{
    qxfx::FxShaderCache cache(cacheFolder / "warm");
    compileOnce(&cache);  // fills it
    for (auto _ : state) compileOnce(&cache);
}

BENCHMARK(BM_TextureShaderCold)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);
BENCHMARK(BM_TextureShaderWarm)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    std::ifstream in(std::filesystem::path(QX_SHOWCASE_DATA) / "plasma.fx", std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "plasma.fx not found in %s\n", QX_SHOWCASE_DATA);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    source = text.str();
    cacheFolder = std::filesystem::temp_directory_path() / ("qx_tx_bench_" + std::to_string(getpid()));
    compileOnce(nullptr);  // the compiler's one-time set-up, outside both measures
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::filesystem::remove_all(cacheFolder);
    double cold = reporter.times["BM_TextureShaderCold"], warm = reporter.times["BM_TextureShaderWarm"];
    if (cold > 0 && warm > 0)
        std::printf("texture shader: cold %.2f ms, warm %.3f ms; warm / cold = %.4f\n", cold, warm, warm / cold);
    return 0;
}
