// Unpacking a pack of mixed content against decoding the same LZMA streams
// with liblzma directly, in one run. Prints the ratio of the two (best of
// the repetitions); the target is at most 1.1.
//
//   build/bin/bench_pack_unpack

#include <benchmark/benchmark.h>
#include <lzma.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "database/database_packed_file.h"
#include "database/pack_format.h"
#include "lzma_block_encoder.h"
#include "pack_writer.h"

namespace {

struct Fixture {
    std::string path;
    std::vector<std::vector<uint8_t>> lzmaBlocks; // unscrambled, header included
    size_t unpackedBytes = 0;
};

class Random {
public:
    uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    uint32_t state_ = 2463534242u;
};

// About 32 MB in four kinds: script-like text, structured binary (vertex
// data), incompressible bytes (already-compressed pictures, music) and
// pictures with flat areas.
std::vector<PackItem> mixedContent()
{
    Random random;
    static const char* words[] = {"float", "vector3", "render", "void", "matrix4", "texture", "return",
                                  "if", "time", "scene", "0.5", "1.0", "camera", "(", ")", ";", "\n"};
    std::vector<PackItem> items;
    for (int file = 0; file < 8; ++file) {
        PackItem text{"scripts/part" + std::to_string(file) + ".as", {}};
        while (text.content.size() < 1'000'000) {
            const char* word = words[random.next() % std::size(words)];
            text.content.insert(text.content.end(), word, word + std::strlen(word));
            text.content.push_back(' ');
        }
        items.push_back(std::move(text));
    }
    for (int file = 0; file < 4; ++file) {
        PackItem mesh{"meshes/object" + std::to_string(file) + ".x", {}};
        for (int vertex = 0; vertex < 100'000; ++vertex) {
            float values[6] = {static_cast<float>(vertex % 317) * 0.25f, static_cast<float>(vertex / 317),
                               static_cast<float>(random.next() % 64) / 64.0f, 0.0f, 1.0f, 0.0f};
            const auto* bytes = reinterpret_cast<const uint8_t*>(values);
            mesh.content.insert(mesh.content.end(), bytes, bytes + sizeof values);
        }
        items.push_back(std::move(mesh));
    }
    for (int file = 0; file < 3; ++file) {
        PackItem noise{"textures/photo" + std::to_string(file) + ".jpg", std::vector<uint8_t>(2'000'000)};
        for (auto& byte : noise.content)
            byte = static_cast<uint8_t>(random.next() >> 24);
        items.push_back(std::move(noise));
    }
    for (int file = 0; file < 3; ++file) {
        PackItem flat{"textures/flat" + std::to_string(file) + ".dds", std::vector<uint8_t>(2'000'000)};
        uint8_t value = 0;
        for (size_t i = 0; i < flat.content.size(); ++i) {
            if (random.next() % 4096 == 0)
                value = static_cast<uint8_t>(random.next());
            flat.content[i] = static_cast<uint8_t>(value + (i % 4));
        }
        items.push_back(std::move(flat));
    }
    return items;
}

const Fixture& fixture()
{
    static const Fixture built = [] {
        Fixture f;
        f.path = (std::filesystem::temp_directory_path() / "bench_pack_unpack.dat").string();
        std::vector<PackBlock> blocks;
        std::string error;
        for (const PackItem& item : mixedContent()) {
            PackBlock block{item.name + pack_format::lzmaMarker, {}};
            if (!encodeLzmaBlock(item.content, 1, block.block, error)) {
                std::fprintf(stderr, "bench: %s\n", error.c_str());
                std::exit(1);
            }
            f.lzmaBlocks.push_back(block.block);
            f.unpackedBytes += item.content.size();
            blocks.push_back(std::move(block));
        }
        std::vector<uint8_t> stream;
        if (!assemblePackStream(std::move(blocks), stream, error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::exit(1);
        }
        FILE* file = std::fopen(f.path.c_str(), "wb");
        if (!file || std::fwrite(stream.data(), 1, stream.size(), file) != stream.size() || std::fclose(file)) {
            std::fprintf(stderr, "bench: cannot write %s\n", f.path.c_str());
            std::exit(1);
        }
        return f;
    }();
    return built;
}

void unpackPack(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        QXDatabasePackedFile database;
        if (!database.open(f.path) || database.packContents().failed) {
            state.SkipWithError("pack did not unpack");
            return;
        }
        benchmark::DoNotOptimize(database.packContents().entries.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.unpackedBytes));
}

void decodeLzmaDirectly(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        for (const auto& block : f.lzmaBlocks) {
            const uint32_t packed = pack_format::readU32(block.data());
            const uint32_t unpacked = pack_format::readU32(block.data() + 4);
            lzma_options_lzma options{};
            options.dict_size = std::max<uint32_t>(unpacked, LZMA_DICT_SIZE_MIN);
            options.lc = pack_format::readU32(block.data() + 8);
            options.lp = pack_format::readU32(block.data() + 12);
            options.pb = pack_format::readU32(block.data() + 16);
            const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
            lzma_stream stream = LZMA_STREAM_INIT;
            std::unique_ptr<uint8_t[]> output(new uint8_t[unpacked]);
            if (lzma_raw_decoder(&stream, filters) != LZMA_OK) {
                state.SkipWithError("decoder did not start");
                return;
            }
            stream.next_in = block.data() + pack_format::lzmaHeaderSize;
            stream.avail_in = packed;
            stream.next_out = output.get();
            stream.avail_out = unpacked;
            lzma_ret result = LZMA_OK;
            while (result == LZMA_OK && stream.avail_out > 0)
                result = lzma_code(&stream, LZMA_FINISH);
            lzma_end(&stream);
            benchmark::DoNotOptimize(output[unpacked - 1]);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.unpackedBytes));
}

// Keeps the best time per iteration of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            keepBest(bestReal, run.run_name.function_name, run.GetAdjustedRealTime());
            keepBest(bestCpu, run.run_name.function_name, run.GetAdjustedCPUTime());
        }
    }
    static void keepBest(std::map<std::string, double>& best, const std::string& name, double time)
    {
        auto [it, added] = best.emplace(name, time);
        if (!added)
            it->second = std::min(it->second, time);
    }
    double ratio(std::map<std::string, double>& best) const
    {
        return best["unpackPack"] / best["decodeLzmaDirectly"];
    }
    std::map<std::string, double> bestReal, bestCpu;
};

} // namespace

BENCHMARK(unpackPack)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(4);
BENCHMARK(decodeLzmaDirectly)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(4);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const Fixture& f = fixture();
    std::printf("pack: %zu entries, %.1f MB unpacked\n", f.lzmaBlocks.size(), f.unpackedBytes / 1e6);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.bestReal.count("unpackPack") && reporter.bestReal.count("decodeLzmaDirectly"))
        std::printf("ratio unpack / bare LZMA decode, best of repetitions: %.3f wall, %.3f CPU (target <= 1.1)\n",
                    reporter.ratio(reporter.bestReal), reporter.ratio(reporter.bestCpu));
    std::filesystem::remove(f.path);
    benchmark::Shutdown();
    return 0;
}
