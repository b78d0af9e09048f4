// Real-time output (an SDL device or the silent fallback), pausing the
// output, and the offline soundtrack for the renderer.

#include "audio/mod_writer.h"
#include "audio/sound_writer.h"
#include "bass/bass_session.h"

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// Encodes a float WAV sine of the given length, with every other field left at its SoundSpec
// default.
std::vector<std::uint8_t> sine(double seconds)
{
    qxtest::SoundSpec spec;
    spec.format = qxtest::wavFloatFormat();
    spec.seconds = seconds;
    return qxtest::encodeSine(spec);
}

// Waits (at most 5 s) until the channel's heard position passes `seconds`.
bool waitForPosition(DWORD channel, double seconds)
{
    // 500 polls of 10 ms give the 5 s limit; the loop returns as soon as the position passes the
    // target.
    for (int i = 0; i < 500; ++i) {
        if (BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel)) > seconds)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(BassOutput, PlaybackAdvancesOnTheDeviceAndOnTheSilentOutput)
{
    // 5 s is long enough that the stream is still playing through both waits on each device.
    const auto bytes = sine(5.0);
    // Passing offline = false makes each session a real-time one: device 1 first, then device 0,
    // the silent output.
    for (int device : {1, 0}) {
        SCOPED_TRACE(device == 1 ? "SDL device (dummy driver under test)" : "silent output");
        BassSession session(false, device);
        ASSERT_TRUE(session.ready);
        const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(BASS_ChannelPreBuf(stream));
        ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
        EXPECT_TRUE(waitForPosition(stream, 0.05));

        // While the output is stopped, nothing advances and nothing may start.
        ASSERT_TRUE(BASS_Stop());
        // The position is recorded after BASS_Stop; a 60 ms sleep must leave it unchanged.
        const QWORD held = BASS_ChannelGetPosition(stream);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
        EXPECT_FALSE(BASS_ChannelPlay(stream, FALSE));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_START);
        ASSERT_TRUE(BASS_Start());
        // After restarting, playback must move at least 0.05 s past the held position.
        EXPECT_TRUE(waitForPosition(stream, BASS_ChannelBytes2Seconds(stream, held) + 0.05));
    }
}

TEST(BassOutput, RealTimeSyncsRunOnTheMixingThreadOnceHeard)
{
    const auto bytes = qxtest::buildMod(qxtest::standardTestSong());
    for (int device : {1, 0}) {
        SCOPED_TRACE(device == 1 ? "SDL device (dummy driver under test)" : "silent output");
        BassSession session(false, device);
        ASSERT_TRUE(session.ready);
        const HMUSIC music = BASS_MusicLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), BASS_MUSIC_RAMP, 0);
        ASSERT_NE(music, 0u);
        // The fields are atomic because the callback writes them on the mixing thread while this
        // thread polls; caller records the test thread's id at construction.
        struct Seen {
            std::atomic<bool> fired {false};
            std::atomic<bool> onCallerThread {false};
            std::atomic<double> heardAt {-1.0};
            std::thread::id caller = std::this_thread::get_id();
        } seen;
        // The lambda captures nothing, so it converts to the sync function pointer; it reaches its
        // state only through the user pointer.
        const auto record = [](HSYNC, DWORD channel, DWORD, void* user) {
            auto* s = static_cast<Seen*>(user);
            s->onCallerThread = std::this_thread::get_id() == s->caller;
            s->heardAt = BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel));
            // fired is stored last, so once the test sees it set, the two stores before it are
            // visible too, under the default sequentially consistent ordering.
            s->fired = true;
        };
        // Instrument 2 first plays on row 4, 0.24 s in.
        ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 0xFFFF0002u, record, &seen), 0u);
        ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
        for (int i = 0; i < 500 && !seen.fired; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(seen.fired);
        EXPECT_FALSE(seen.onCallerThread);
        // Row 4 starts at 0.24 s; the lower bound allows 5 ms of early reporting.
        EXPECT_GE(seen.heardAt.load(), 0.235);
        EXPECT_LE(seen.heardAt.load(), 0.27); // within one device buffer
    }
}

TEST(BassOutput, OfflineSoundtrackFollowsTheFixedClockAndWritesWav)
{
    const auto bytes = sine(1.0);
    BassSession session(true);
    ASSERT_TRUE(session.ready);
    qxbass::OfflineSoundtrack track;
    // This is 0.5 s of silence, 22050 frames, written before any stream plays.
    track.advanceTo(0.5); // silence before the music starts
    const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // 30 video frames at 60 fps add 0.5 s, bringing the total to 1.0 s, or 44100 frames.
    for (int frame = 1; frame <= 30; ++frame)
        track.advanceTo(0.5 + frame / 60.0);
    track.advanceTo(0.2); // going back does nothing
    EXPECT_EQ(track.frames(), 44100u);
    // Index 2 * 22049 is the left sample of frame 22049, the last frame of the silent half.
    EXPECT_EQ(track.samples()[2 * 22049], 0.0f);
    // The stream has been heard for exactly the 0.5 s the track advanced after it started.
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream)), 0.5, 1e-9);

    const auto path = std::filesystem::temp_directory_path() / "qx_offline_soundtrack.wav";
    std::string error;
    ASSERT_TRUE(track.writeWav(path.string(), error)) << error;
    // Zero-initialised because sf_open in read mode fills this structure in.
    SF_INFO info {};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, 44100);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    sf_close(file);
    std::filesystem::remove(path);

    // The write fails, and the error text names the path.
    EXPECT_FALSE(track.writeWav("/nonexistent-folder/x.wav", error));
    EXPECT_EQ(error, "Cannot write soundtrack: /nonexistent-folder/x.wav");
}
