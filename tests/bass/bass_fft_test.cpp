// BASS_DATA_FFT2048: magnitudes of what was heard last.

#include "audio/sound_writer.h"
#include "bass/bass_session.h"

#include <algorithm>
#include <vector>

namespace {

// One tone per case: the frequency and amplitude passed to encodeSine, the bin where the largest
// FFT magnitude must land, and the inclusive range [low, high] that magnitude must fall in.
struct FftCase {
    const char* name;
    double frequency;
    double amplitude;
    int expectedBin;
    float low;
    float high;
};

} // namespace

TEST(BassFft, SinePeaksInItsBinScaledToItsAmplitude)
{
    // A 2048-point FFT at 44100 Hz has bins 44100 / 2048 ≈ 21.53 Hz wide, so 93 * binHz ≈ 2002.6
    // Hz falls exactly on bin 93; the 40.5 case sits halfway between two bins, which spreads its
    // energy and lowers the expected peak to 0.80..0.87.
    const double binHz = 44100.0 / 2048.0;
    const FftCase cases[] = {
        {"full scale on bin 93", 93 * binHz, 1.0, 93, 0.97f, 1.01f},
        {"half scale on bin 300", 300 * binHz, 0.5, 300, 0.48f, 0.51f},
        {"full scale between bins 40 and 41", 40.5 * binHz, 1.0, 40, 0.80f, 0.87f},
    };
    for (const FftCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxtest::SoundSpec spec;
        spec.format = qxtest::wavFloatFormat();
        spec.seconds = 0.5;
        spec.frequency = c.frequency;
        spec.amplitude = c.amplitude;
        const auto bytes = qxtest::encodeSine(spec);
        BassSession session(true);
        ASSERT_TRUE(session.ready);
        const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
        // 0.1 s is 4410 frames, more than the 2048 samples one FFT window needs.
        BassSession::render(0.1);

        // Sized for the 1024 magnitudes a 2048-point FFT yields, and prefilled with -1 so that any
        // bin the call leaves unwritten stands out.
        std::vector<float> fft(1024, -1.0f);
        ASSERT_NE(BASS_ChannelGetData(stream, fft.data(), BASS_DATA_FFT2048), static_cast<DWORD>(-1));
        // max_element returns the first of equal maxima, so a tie between bins 40 and 41 resolves
        // to 40.
        const auto top = std::max_element(fft.begin(), fft.end());
        EXPECT_EQ(top - fft.begin(), c.expectedBin);
        EXPECT_GE(*top, c.low);
        EXPECT_LE(*top, c.high);
        // Far from the tone there is next to nothing.
        EXPECT_LT(fft[static_cast<std::size_t>(c.expectedBin) + 20], 0.001f);
    }
}

TEST(BassFft, NothingHeardGivesZerosAndBadRequestsFail)
{
    qxtest::SoundSpec spec;
    spec.format = qxtest::wavFloatFormat();
    const auto bytes = qxtest::encodeSine(spec);
    BassSession session(true);
    ASSERT_TRUE(session.ready);
    const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
    ASSERT_NE(stream, 0u);
    std::vector<float> fft(1024, -1.0f);
    ASSERT_NE(BASS_ChannelGetData(stream, fft.data(), BASS_DATA_FFT2048), static_cast<DWORD>(-1));
    // Nothing was played, so every magnitude must be 0; because of the -1 fill, a maximum of 0
    // also shows that every bin was written.
    EXPECT_EQ(*std::max_element(fft.begin(), fft.end()), 0.0f);
    // 4096 is not a request this call accepts, so it fails with BASS_ERROR_ILLPARAM.
    EXPECT_EQ(BASS_ChannelGetData(stream, fft.data(), 4096), static_cast<DWORD>(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    // stream + 1000 is a handle that was never created, so the call fails with BASS_ERROR_HANDLE.
    EXPECT_EQ(BASS_ChannelGetData(stream + 1000, fft.data(), BASS_DATA_FFT2048), static_cast<DWORD>(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}
