#include "audio/music_band_levels.h"

#include "audio/music_clock.h"
#include "audio/music_state.h"
#include "platform/bass/bass.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kFetchIntervalMs = 50;

void refreshSpectrum(MusicState& musicState)
{
    if (musicState.lastFetch == 0)
        musicState.spectrum.fill(0.0f);
    const std::uint32_t now = musicTimeGetTime();
    if (now - musicState.lastFetch <= kFetchIntervalMs)
        return;
    BASS_ChannelGetData(musicState.channel, musicState.fftBuffer.data(), BASS_DATA_FFT2048);
    for (int i = 0; i < kSpectrumBins; ++i) {
        const auto k = static_cast<std::size_t>(i);
        musicState.spectrum[k] = (musicState.fftBuffer[k] + musicState.spectrum[k]) * 0.5f;
    }
    musicState.lastFetch = now;
}

// Band edge `position / count * bins` (count > 0), truncated; held inside
// the spectrum so that no band index, however odd, reads outside it.
int bandEdge(float position, int count)
{
    const float edge = position / static_cast<float>(count) * kSpectrumBins;
    return static_cast<int>(std::clamp(edge, 0.0f, static_cast<float>(kSpectrumBins)));
}

} // namespace

float musicGetSpectrumInfo(const int& band, const int& count)
{
    MusicState& musicState = currentMusicState();
    refreshSpectrum(musicState);
    if (count <= 0)
        return 0.0f;
    const auto first = static_cast<float>(band);
    const int start = bandEdge(first, count);
    // Bins start + 1 to end; bin 1024 lies past the spectrum and adds nothing.
    const int end = std::min(bandEdge(first + 1.0f, count), kSpectrumBins - 1);
    float sum = 0.0f;
    for (int i = start; i < end; ++i)
        sum += musicState.spectrum[static_cast<std::size_t>(i + 1)];
    return std::sqrt(sum);
}
