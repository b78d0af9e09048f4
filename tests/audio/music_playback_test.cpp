// startMusic, stopMusic and seekMusic: loading through the database, the
// stream flag, the clock re-basing and the failure reports.

#include "audio/clock_resync.h"
#include "audio/music_playback.h"
#include "audio/music_state.h"
#include "audio/music_syncs.h"
#include "audio/music_test_env.h"
#include "database/data_handler_raw.h"
#include "database/null_destruct.h"
#include "database/smart_pointer.h"
#include "platform/bass/bass.h"
#include "scriptlib/scene_values.h"

using MusicPlayback = MusicTest;

// For a WAV stream and for a module, startMusic must leave a playing channel, a kept file copy, a
// ready library and exactly one clock resync request. stopMusic must clear the channel, the copy
// and the ready flag again.
TEST_F(MusicPlayback, StreamAndModuleStartPlayingAndRequestAClockResync)
{
    struct Case {
        const char* file;
        bool isStream;
    };
    // Only the WAV is expected to play as a stream.
    for (const Case c : {Case {"sine.wav", true}, Case {"song.mod", false}}) {
        SCOPED_TRACE(c.file);
        // The demo time is preset to show that startMusic requests a resync rather than rewriting
        // the time itself.
        sceneValues().currentDemoTime = 12.5f;
        clockResyncRequested = 0;
        startMusic(c.file);
        ASSERT_NE(currentMusicState().channel, 0u);
        EXPECT_EQ(currentMusicState().isStream, c.isStream);
        EXPECT_TRUE(currentMusicState().libraryReady);
        EXPECT_NE(currentMusicState().fileCopy, nullptr);
        EXPECT_EQ(BASS_ChannelIsActive(currentMusicState().channel), BASS_ACTIVE_PLAYING);
        EXPECT_EQ(clockResyncRequested, 1);
        EXPECT_EQ(sceneValues().currentDemoTime, 12.5f);
        render(0.25);
        // Playback advances only through offline mixing, so 0.25 s rendered must put the position
        // at 0.25 s.
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(currentMusicState().channel, BASS_ChannelGetPosition(currentMusicState().channel)), 0.25, 0.001);
        EXPECT_TRUE(logged.empty());

        stopMusic();
        EXPECT_EQ(currentMusicState().channel, 0u);
        EXPECT_EQ(currentMusicState().fileCopy, nullptr);
        EXPECT_FALSE(currentMusicState().libraryReady);
    }
}

TEST_F(MusicPlayback, StartWhilePlayingFreesTheOldMusicAndStartsAfresh)
{
    startMusic("song.mod");
    const DWORD first = currentMusicState().channel;
    ASSERT_NE(first, 0u);
    // Two bound instruments and 0.1 s of mixing give slot 0 a trigger time, so the restart can be
    // seen to clear it.
    musicSyncChannel(1);
    musicSyncChannel(2);
    render(0.1);
    ASSERT_EQ(currentMusicState().syncCount, 2);
    ASSERT_NE(currentMusicState().syncSlots[0].triggerTime.load(), 0u);

    clockResyncRequested = 0;
    startMusic("sine.wav");
    // The old channel went with the library session it belonged to.
    EXPECT_EQ(BASS_ChannelIsActive(first), BASS_ACTIVE_STOPPED);
    // The failing status call leaves BASS_ERROR_HANDLE, showing the old handle is no longer valid.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    ASSERT_NE(currentMusicState().channel, 0u);
    EXPECT_TRUE(currentMusicState().isStream);
    EXPECT_EQ(BASS_ChannelIsActive(currentMusicState().channel), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(clockResyncRequested, 1);
    // Bindings do not carry over to the new music: the count and both slots are back to zero.
    EXPECT_EQ(currentMusicState().syncCount, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(currentMusicState().syncSlots[static_cast<std::size_t>(i)].triggerTime.load(), 0u);
        EXPECT_EQ(currentMusicState().syncSlots[static_cast<std::size_t>(i)].instrument.load(), 0);
    }
}

TEST_F(MusicPlayback, FailuresReportAndNeitherPlayNorResync)
{
    struct Case {
        const char* file;
        const char* message;
    };
    // Both a missing file and bytes that are not music log the same message naming the file.
    const Case cases[] = {
        {"missing.ogg", "Error loading music (missing.ogg)"},
        {"garbage.bin", "Error loading music (garbage.bin)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        logged.clear();
        clockResyncRequested = 0;
        startMusic(c.file);
        EXPECT_EQ(currentMusicState().channel, 0u);
        EXPECT_EQ(currentMusicState().fileCopy, nullptr);
        EXPECT_EQ(clockResyncRequested, 0);
        EXPECT_EQ(logged, std::vector<std::string> {c.message});
    }

    // A name another loader registered binds without the music handler
    // running: there is no channel, so it is reported instead of played.
    QXDataHandler_Raw raw;
    QXSmartPointer<char, NullDestruct> bytes;
    std::string error;
    // Loading the bytes through the raw handler first binds the name before startMusic asks for
    // it.
    ASSERT_TRUE(currentDatabase->loadData("song.mod", raw, bytes, 0, error)) << error;
    logged.clear();
    startMusic("song.mod");
    EXPECT_EQ(currentMusicState().channel, 0u);
    EXPECT_EQ(clockResyncRequested, 0);
    EXPECT_EQ(logged, std::vector<std::string> {"Error loading music (song.mod)"});

    // A library that cannot be initialised (here: already initialised
    // behind the music's back) plays nothing either.
    stopMusic();
    // The test initialises the library itself and clears libraryReady, so startMusic attempts its
    // own initialisation and must fail with the logged message.
    BASS_Free();
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    currentMusicState().libraryReady = false;
    logged.clear();
    startMusic("sine.wav");
    EXPECT_EQ(currentMusicState().channel, 0u);
    EXPECT_EQ(clockResyncRequested, 0);
    EXPECT_EQ(logged, std::vector<std::string> {"QXScript - BASS_Init failed"});
    // Releases the test's own initialisation so TearDown starts from a freed library.
    BASS_Free();
}

// seekMusic reports problems on standard output rather than in the log, which is why each call is
// captured.
TEST_F(MusicPlayback, SeekMovesPlaybackAndLeavesTheClockAlone)
{
    testing::internal::CaptureStdout();
    seekMusic(0.5f); // nothing plays yet: nothing happens
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    startMusic("sine.wav");
    ASSERT_NE(currentMusicState().channel, 0u);
    render(0.1);
    clockResyncRequested = 0;
    testing::internal::CaptureStdout();
    seekMusic(0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(currentMusicState().channel, BASS_ChannelGetPosition(currentMusicState().channel)), 0.5, 1e-6);

    testing::internal::CaptureStdout();
    // Seeking past the end of the one-second sine prints the expected error line and leaves the
    // position at 0.5 s.
    seekMusic(30.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " error 7\n");
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(currentMusicState().channel, BASS_ChannelGetPosition(currentMusicState().channel)), 0.5, 1e-6);
    EXPECT_EQ(clockResyncRequested, 0);
}
