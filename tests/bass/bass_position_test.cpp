// Seeking and positions in the channel's own byte format.

#include "audio/sound_writer.h"
#include "bass/bass_session.h"

#include <cmath>

namespace {

// A stream of 2 s whose left channel holds the time in seconds as a ramp,
// so the mixed output tells where playback is.
std::vector<std::uint8_t> rampStream()
{
    qxtest::SoundSpec spec;
    spec.format = qxtest::wavFloatFormat();
    spec.rate = 22050;
    spec.channels = 1;
    spec.seconds = 2.0;
    spec.frequency = 0.125; // a quarter period over 2 s: sin rises monotonically
    spec.amplitude = 1.0;
    return qxtest::encodeSine(spec);
}

double rampTime(float sample)
{
    return std::asin(sample) / (2.0 * 3.14159265358979 * 0.125);
}

// Loads the ramp stream and plays its first 0.1 s.
HSTREAM playRamp(const std::vector<std::uint8_t>& bytes)
{
    const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
    EXPECT_NE(stream, 0u);
    EXPECT_TRUE(BASS_ChannelPlay(stream, FALSE));
    BassSession::render(0.1);
    return stream;
}

} // namespace

TEST(BassPosition, SetPositionMovesWhatIsHeard)
{
    BassSession session(true);
    ASSERT_TRUE(session.ready);
    const auto bytes = rampStream();
    const HSTREAM stream = playRamp(bytes);

    const QWORD target = BASS_ChannelSeconds2Bytes(stream, 1.25);
    EXPECT_EQ(target, static_cast<QWORD>(1.25 * 22050) * 2);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, target));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), target);
    const auto mixed = BassSession::render(0.01);
    EXPECT_NEAR(rampTime(mixed[0]), 1.25, 0.002);
    EXPECT_NEAR(rampTime(mixed[mixed.size() - 2]), 1.26, 0.002);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream)), 1.26, 0.0001);
}

TEST(BassPosition, PositionsOutsideTheDataAreRefused)
{
    BassSession session(true);
    ASSERT_TRUE(session.ready);
    const auto bytes = rampStream();
    const HSTREAM stream = playRamp(bytes);
    EXPECT_FALSE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 60.0)));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    // Playback goes on where it was.
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream)), 0.1, 0.0001);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, -1.0), static_cast<QWORD>(-1));
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, std::nan("")), static_cast<QWORD>(-1));
}
