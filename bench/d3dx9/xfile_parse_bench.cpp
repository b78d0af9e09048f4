// Parsing tiny.x (skinned character, text) and tiger.x (64-bit float text)
// with our .x reader and with Assimp reading the same bytes from memory.
// Both run in this process; the ratio ours / Assimp is printed last. The
// reader is only part of a mesh load, whose target is at most 0.5x Assimp.

#include "platform/d3dx9/xfile/xfile_reader.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kFiles[] = {"tiny.x", "tiger.x"};
std::map<std::string, std::string> gBytes;

void BM_Ours(benchmark::State& state, const std::string& file)
{
    const std::string& bytes = gBytes[file];
    for (auto _ : state) {
        qx::xfile::ReadResult r = qx::xfile::readXFile(bytes.data(), bytes.size());
        if (!r) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(r.document->objectCount());
    }
}

void BM_Assimp(benchmark::State& state, const std::string& file)
{
    const std::string& bytes = gBytes[file];
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "x");
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene->mNumMeshes);
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            std::string name = run.benchmark_name();
            times[name.substr(0, name.find("/min_time"))] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = std::filesystem::path(QX_SHARED_TESTDATA) / "x";
    for (const char* file : kFiles) {
        std::ifstream in(folder / file, std::ios::binary);
        if (!in) {
            std::printf("skipped: %s not found (third-party test files live in ../shared/testdata)\n",
                        (folder / file).c_str());
            return 0;
        }
        gBytes[file] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Repeated and interleaved so that load from other processes falls on both alike.
        benchmark::RegisterBenchmark((std::string("ours/") + file).c_str(), BM_Ours, std::string(file))
            ->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);
        benchmark::RegisterBenchmark((std::string("assimp/") + file).c_str(), BM_Assimp, std::string(file))
            ->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);
    }
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* file : kFiles) {
        double ours = reporter.times[std::string("ours/") + file];
        double theirs = reporter.times[std::string("assimp/") + file];
        if (ours > 0 && theirs > 0) {
            std::printf("%s: ours / Assimp = %.3f CPU time (%.3f ms vs %.3f ms; full mesh load target <= 0.5)\n", file,
                        ours / theirs, ours, theirs);
        }
    }
    return 0;
}
