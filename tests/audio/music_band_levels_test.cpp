// musicGetSpectrumInfo: which bins a band sums, the 50 ms fetch interval and
// the smoothing, over a generated sine.

#include "audio/music_playback.h"
#include "audio/music_band_levels.h"
#include "audio/music_state.h"
#include "audio/music_test_env.h"

#include <cmath>

using MusicSpectrum = MusicTest;

namespace {

// Sum of bin values v(i) = i for i in [first, last].
double rampSum(int first, int last)
{
    return (static_cast<double>(first) + last) * (last - first + 1) / 2.0;
}

} // namespace

TEST_F(MusicSpectrum, BandsSumTheirBinsAndNothingOutsideTheSpectrum)
{
    // A fetch just happened, so the calls below read this spectrum as is.
    setClock(5000);
    currentMusicState().lastFetch = 5000;
    for (int i = 0; i < kSpectrumBins; ++i)
        currentMusicState().spectrum[static_cast<std::size_t>(i)] = static_cast<float>(i);

    struct Case {
        int band;
        int count;
        double expectedSum;
    };
    const Case cases[] = {
        {0, 4, rampSum(1, 256)},    // bin 0 is never part of band 0
        {1, 4, rampSum(257, 512)},
        {3, 4, rampSum(769, 1023)}, // bin 1024 lies past the spectrum
        {0, 1, rampSum(1, 1023)},
        {1, 3, rampSum(342, 682)},  // edges 341.33 and 682.67 truncate
        {4, 4, 0.0},
        {-1, 4, 0.0},
        {0, 0, 0.0},
        {-3, -4, 0.0},
        {2147483647, 2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.band << " of " << c.count);
        EXPECT_NEAR(musicGetSpectrumInfo(c.band, c.count), std::sqrt(c.expectedSum), 1e-2);
    }
}

TEST_F(MusicSpectrum, SinePeaksInItsBandAndFetchesAtMostEvery50ms)
{
    startMusic("sine.wav");
    ASSERT_NE(currentMusicState().channel, 0u);
    render(0.1);

    setClock(1000);
    const float first = musicGetSpectrumInfo(0, 4);
    // The first fetch averages the FFT with an empty spectrum: half of the
    // sine's bin and its two Hann neighbours (1, 0.5, 0.5) gives 1.
    EXPECT_NEAR(first, 1.0f, 0.03f);
    EXPECT_NEAR(currentMusicState().spectrum[kSineBin], 0.5f, 0.02f);
    EXPECT_LT(musicGetSpectrumInfo(1, 4), 0.05f);
    // Band 4 of 32 holds bins 129 to 160; the tone is in band 2 (65 to 96).
    EXPECT_GT(musicGetSpectrumInfo(2, 32), 0.9f);
    EXPECT_LT(musicGetSpectrumInfo(4, 32), 0.05f);

    setClock(1050);
    EXPECT_EQ(musicGetSpectrumInfo(0, 4), first);
    setClock(1051);
    EXPECT_NEAR(musicGetSpectrumInfo(0, 4), first * std::sqrt(1.5f), 0.03f);
}
