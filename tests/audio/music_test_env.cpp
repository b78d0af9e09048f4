/*
 * Sets up and tears down the MusicTest fixture. SetUp captures the log, installs the hand-driven
 * clock and offline output, writes the three generated files into a per-process temporary folder,
 * makes it the working folder and points currentDatabase at the fixture's database. TearDown stops
 * the music while the session still exists, then undoes the rest.
 */
#include "audio/music_test_env.h"

#include "audio/mod_writer.h"
#include "audio/music_clock.h"
#include "audio/music_playback.h"
#include "audio/music_state.h"
#include "audio/sound_writer.h"
#include "platform/bass/bass_offline.h"
#include "log/log_sink.h"

#include <unistd.h>

// Static so the capture-free log and clock lambdas can reach them.
std::vector<std::string> MusicTest::logged;
std::atomic<std::uint32_t> MusicTest::clockNow {0};

void MusicTest::SetUp()
{
    logged.clear();
    logSink = [](const char* text) { logged.emplace_back(text); };
    clockNow = 0;
    // A fresh session with no script families, so the music state starts empty.
    session_.emplace(std::span<const ScriptFamilyRegistration>{});
    setMusicClock([] { return clockNow.load(); });
    ASSERT_TRUE(BASS_QX_SetOfflineOutput(TRUE));

    previousFolder_ = std::filesystem::current_path();
    folder_ = std::filesystem::temp_directory_path() / ("qx_music_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    qxtest::SoundSpec sine;
    sine.format = qxtest::wavFloatFormat();
    sine.seconds = 1.0;
    sine.amplitude = 1.0;
    // 93 × 44100 / 2048 ≈ 2002.6 Hz, the centre frequency of FFT bin 93.
    sine.frequency = kSineBin * 44100.0 / 2048.0;
    ASSERT_TRUE(qxtest::writeBytes((folder_ / "sine.wav").string(), qxtest::encodeSine(sine)));
    ASSERT_TRUE(qxtest::writeBytes((folder_ / "song.mod").string(), qxtest::buildMod(qxtest::standardTestSong())));
    ASSERT_TRUE(qxtest::writeBytes((folder_ / "garbage.bin").string(), {'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c'}));
    // Relative names such as "sine.wav" now resolve inside the temporary folder.
    std::filesystem::current_path(folder_);
    currentDatabase = &database_;
}

void MusicTest::TearDown()
{
    // Music stops before the session that holds its state is destroyed.
    stopMusic();
    session_.reset();
    currentDatabase = nullptr;
    std::filesystem::current_path(previousFolder_);
    std::filesystem::remove_all(folder_);
    BASS_QX_SetOfflineOutput(FALSE);
    setMusicClock(nullptr);
    logSink = nullptr;
}

void MusicTest::render(double seconds)
{
    // Seconds become frames at 44100 Hz, truncated: 0.25 s is 11025 frames.
    ASSERT_TRUE(BASS_QX_RenderOffline(nullptr, static_cast<DWORD>(seconds * 44100)));
}
