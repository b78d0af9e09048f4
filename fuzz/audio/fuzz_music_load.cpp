// Arbitrary bytes through the music data handler: either "BASS load error"
// or a channel that plays. A bounded slice is mixed offline so the decoders
// run, not only the probes.

#include "audio/music_playback.h"
#include "audio/music_state.h"
#include "audio/data_handler_bass_music.h"
#include "platform/bass/bass.h"
#include "platform/bass/bass_offline.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr DWORD kFramesPerInput = 4410; // 0.1 s
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool offline = BASS_QX_SetOfflineOutput(TRUE) != FALSE;
    if (!offline || size > (1u << 22))
        return 0;
    if (!BASS_Init(0, 44100, 0, nullptr, nullptr))
        std::abort();
    QXDataHandler_BassMusic handler;
    void* resource = nullptr;
    std::string error;
    if (!handler.load(data, static_cast<int>(size), &resource, error)) {
        if (error != "BASS load error" || resource != nullptr || currentMusicState().fileCopy != nullptr)
            std::abort();
        BASS_Free();
        return 0;
    }
    if (resource == nullptr || *static_cast<int*>(resource) != static_cast<int>(currentMusicState().channel))
        std::abort();
    delete static_cast<int*>(resource);
    if (!BASS_ChannelPreBuf(currentMusicState().channel) || !BASS_ChannelPlay(currentMusicState().channel, FALSE))
        std::abort();
    std::vector<float> mix(kFramesPerInput * 2);
    BASS_QX_RenderOffline(mix.data(), kFramesPerInput);
    std::vector<float> fft(1024);
    BASS_ChannelGetData(currentMusicState().channel, fft.data(), BASS_DATA_FFT2048);
    BASS_ChannelSetPosition(currentMusicState().channel, BASS_ChannelSeconds2Bytes(currentMusicState().channel, 0.05));
    runMusicStopSequence(currentMusicState());
    return 0;
}
