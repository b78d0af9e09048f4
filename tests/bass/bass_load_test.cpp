// Loading streams and modules from memory, the fall-through between them,
// and what plays out of them.

#include "audio/mod_writer.h"
#include "audio/sound_writer.h"
#include "bass/bass_session.h"

#include <cmath>
#include <string>

namespace {

// Returns the largest absolute sample value, or 0 for an empty vector.
float peak(const std::vector<float>& samples)
{
    float p = 0.0f;
    for (float s : samples)
        p = std::max(p, std::fabs(s));
    return p;
}

// The encoder format id, plus the rate and channel count it is asked to write; the rate and
// channel count also give the expected bytes per second.
struct StreamCase {
    const char* name;
    int format;
    int rate;
    int channels;
};

} // namespace

TEST(BassLoad, StreamFormatsDecodeFromMemoryAndPlay)
{
    const StreamCase cases[] = {
        {"wav 16-bit mono 22050", qxtest::wav16Format(), 22050, 1},
        {"wav float stereo 44100", qxtest::wavFloatFormat(), 44100, 2},
        {"ogg vorbis stereo 44100", qxtest::oggVorbisFormat(), 44100, 2},
        {"flac mono 48000", qxtest::flacFormat(), 48000, 1},
        {"mp3 stereo 44100", qxtest::mp3Format(), 44100, 2},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxtest::SoundSpec spec;
        spec.format = c.format;
        spec.rate = c.rate;
        spec.channels = c.channels;
        spec.seconds = 0.5;
        spec.amplitude = 0.5;
        const auto bytes = qxtest::encodeSine(spec);
        // An empty encoding would make StreamCreateFile fail for an unrelated reason, so it is
        // caught here first.
        ASSERT_FALSE(bytes.empty());

        BassSession session(true);
        ASSERT_TRUE(session.ready);
        const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        // Byte positions count 16-bit samples in the file's own format.
        EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 1.0), static_cast<QWORD>(c.rate * c.channels * 2));
        // For the 22050 mono case, one second is 22050 * 1 * 2 = 44100 bytes; the full length must
        // convert back to the 0.5 s that was encoded, within 0.06 s.
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream)), 0.5, 0.06);

        EXPECT_TRUE(BASS_ChannelPreBuf(stream));
        EXPECT_TRUE(BASS_ChannelPlay(stream, FALSE));
        const auto mixed = BassSession::render(0.2);
        // A sine of amplitude 0.5 should reach about 0.5 in the mix; 0.2 s is 8820 frames, enough
        // to pass through many crests.
        EXPECT_NEAR(peak(mixed), 0.5f, 0.06f);
        // Offline rendering advances the position by exactly the amount rendered, so 0.2 s is
        // expected within 1 ms.
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream)), 0.2, 0.001);
        EXPECT_TRUE(BASS_StreamFree(stream));
    }
}

TEST(BassLoad, ModuleIsNotAStreamButLoadsAsMusic)
{
    const auto bytes = qxtest::buildMod(qxtest::standardTestSong());
    BassSession session(true);
    ASSERT_TRUE(session.ready);

    // The module bytes are not a stream format, so StreamCreateFile refuses them with
    // BASS_ERROR_FILEFORM, while BASS_MusicLoad accepts them below.
    EXPECT_EQ(BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);

    const HMUSIC music = BASS_MusicLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), BASS_MUSIC_RAMP, 0);
    ASSERT_NE(music, 0u) << BASS_ErrorGetCode();
    // The length in seconds must equal the row count times the seconds per row.
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(music, BASS_ChannelGetLength(music)),
        qxtest::kStandardRows * qxtest::kStandardRowSeconds, 0.01);
    // Freeing a module as a stream is refused.
    EXPECT_FALSE(BASS_StreamFree(music));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
    EXPECT_GT(peak(BassSession::render(0.1)), 0.05f);
    EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);
    // The song is 1.92 s long; past its end the channel stops by itself.
    BassSession::render(2.0);
    EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_STOPPED);
    EXPECT_TRUE(BASS_MusicFree(music));
}

TEST(BassLoad, BytesNeitherDecoderReadsAreRefused)
{
    BassSession session(true);
    ASSERT_TRUE(session.ready);
    const std::string text = "this is not music at all, just a line of text";
    EXPECT_EQ(BASS_StreamCreateFile(TRUE, text.data(), 0, text.size(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(BASS_MusicLoad(TRUE, text.data(), 0, static_cast<DWORD>(text.size()), BASS_MUSIC_RAMP, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    // A length of 0 fails with BASS_ERROR_ILLPARAM before any format check, unlike the FILEFORM
    // failures above.
    EXPECT_EQ(BASS_MusicLoad(TRUE, text.data(), 0, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST(BassLoad, CallsNeedAnInitialisedLibraryAndValidHandles)
{
    const auto bytes = qxtest::buildMod(qxtest::standardTestSong());
    // No BASS_Init has run yet, so both MusicLoad and Free fail with BASS_ERROR_INIT.
    EXPECT_EQ(BASS_MusicLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);

    // Declared outside the block so the handle outlives the session, whose destructor calls
    // BASS_Free.
    HMUSIC music = 0;
    {
        BassSession session(true);
        ASSERT_TRUE(session.ready);
        // A second BASS_Init while the session is open fails with BASS_ERROR_ALREADY.
        EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
        music = BASS_MusicLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0, 0);
        ASSERT_NE(music, 0u);
    }
    // BASS_Free released the channel with the session.
    EXPECT_FALSE(BASS_ChannelPlay(music, FALSE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}
