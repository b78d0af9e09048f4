// Compiling the shared sample effects (parse, then every compile
// expression) with an empty on-disk shader cache (cold: the compiler runs
// and the results are stored) and with a filled one (warm: every shader is
// read back). Both run in this process; the warm / cold ratio is printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/d3dx9/effect/fx_effect_compiler.h"
#include "platform/d3dx9/effect/fx_parser.h"
#include "platform/d3dx9/effect/fx_shader_cache.h"
#include "ratio_reporter.h"

namespace {

std::vector<std::string> sources;
std::filesystem::path cacheFolder;

// Parses every effect and compiles all its shaders through the cache, as
// the effect runtime does (the compiler in a child process when any shader
// is missing from the cache).
void compileAll(const qxfx::FxShaderCache& cache)
{
    for (const std::string& source : sources) {
        qxfx::FxParseResult parsed = qxfx::parseEffectSource(source);
        if (!parsed.ok) std::abort();
        qxfx::FxEffectCompileResult r = qxfx::compileEffectShaders(parsed.effect, &cache);
        if (!r.ok) std::abort();
        benchmark::DoNotOptimize(r.compiled.shaders.data());
    }
}

void BM_EffectsCold(benchmark::State& state)
{
    qxfx::FxShaderCache cache(cacheFolder / "cold");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(cache.folder());
        state.ResumeTiming();
        compileAll(cache);
    }
}

void BM_EffectsWarm(benchmark::State& state)
{
    qxfx::FxShaderCache cache(cacheFolder / "warm");
    compileAll(cache);  // fills it
    for (auto _ : state) compileAll(cache);
}

BENCHMARK(BM_EffectsCold)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);
BENCHMARK(BM_EffectsWarm)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path folder = std::filesystem::path(QX_SHARED_TESTDATA) / "fx";
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "shared sample effects not found at %s\n", folder.c_str());
        return 1;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".fx") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        sources.push_back(text.str());
    }
    cacheFolder = std::filesystem::temp_directory_path() / ("qx_fx_bench_" + std::to_string(getpid()));
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::filesystem::remove_all(cacheFolder);
    double cold = reporter.times["BM_EffectsCold"], warm = reporter.times["BM_EffectsWarm"];
    if (cold > 0 && warm > 0) {
        double n = static_cast<double>(sources.size());
        std::printf("%zu effects: cold %.2f ms per effect, warm %.2f ms per effect; warm / cold = %.3f\n", sources.size(),
                    cold / n, warm / n, warm / cold);
    }
    return 0;
}
