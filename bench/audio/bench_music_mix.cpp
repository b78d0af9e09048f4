// Cost of the audio layer over the decoding libraries alone: one second of a
// module and of a WAV stream is mixed offline through the layer (decode-ahead,
// syncs, history, mixing) and decoded directly with libopenmpt / libsndfile,
// best of several runs each; prints the layer / direct ratios.

#include "audio/mod_writer.h"
#include "audio/sound_writer.h"
#include "platform/bass/bass.h"
#include "platform/bass/bass_offline.h"
#include "platform/bass/memory_sound_file.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr std::size_t kFrames = 44100;
constexpr std::size_t kBlock = 1024;

double bestSeconds(const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void directModule(const std::vector<std::uint8_t>& bytes)
{
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
        nullptr, openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    std::vector<float> out(kBlock * 2);
    for (std::size_t done = 0; done < kFrames; done += kBlock)
        openmpt_module_read_interleaved_float_stereo(module, 44100, kBlock, out.data());
    openmpt_module_destroy(module);
}

void directStream(const std::vector<std::uint8_t>& bytes)
{
    auto file = qxbass::MemorySoundFile::open(bytes.data(), bytes.size());
    std::vector<float> out(kBlock * 2);
    for (std::size_t done = 0; done < kFrames; done += kBlock)
        file->readFrames(out.data(), kBlock);
}

void noteSync(HSYNC, DWORD, DWORD, void* user)
{
    ++*static_cast<int*>(user);
}

void throughLayer(const std::vector<std::uint8_t>& bytes, bool module)
{
    BASS_Init(0, 44100, 0, nullptr, nullptr);
    const DWORD channel = module
        ? BASS_MusicLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), BASS_MUSIC_RAMP, 0)
        : BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
    int notes = 0;
    if (module)
        BASS_ChannelSetSync(channel, BASS_SYNC_MUSICINST, 0xFFFF0001u, &noteSync, &notes);
    BASS_ChannelPlay(channel, FALSE);
    std::vector<float> out(kBlock * 2);
    for (std::size_t done = 0; done < kFrames; done += kBlock)
        BASS_QX_RenderOffline(out.data(), kBlock);
    BASS_Free();
}

} // namespace

int main()
{
    BASS_QX_SetOfflineOutput(TRUE);
    const auto module = qxtest::buildMod(qxtest::standardTestSong());
    qxtest::SoundSpec spec;
    spec.format = qxtest::wavFloatFormat();
    spec.seconds = 1.5;
    const auto stream = qxtest::encodeSine(spec);

    const double moduleDirect = bestSeconds([&] { directModule(module); });
    const double moduleLayer = bestSeconds([&] { throughLayer(module, true); });
    const double streamDirect = bestSeconds([&] { directStream(stream); });
    const double streamLayer = bestSeconds([&] { throughLayer(stream, false); });
    std::printf("module: direct %.3f ms, layer %.3f ms, ratio %.2f\n", moduleDirect * 1e3, moduleLayer * 1e3,
        moduleLayer / moduleDirect);
    std::printf("stream: direct %.3f ms, layer %.3f ms, ratio %.2f\n", streamDirect * 1e3, streamLayer * 1e3,
        streamLayer / streamDirect);
    return 0;
}
