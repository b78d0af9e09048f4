/*
 * Runs the music lifecycle on the active session's MusicState. startMusic frees any current
 * channel, initialises the audio library when needed, loads through the current database so the
 * music handler fills the state, then prebuffers, plays and requests a clock resync.
 * runMusicStopSequence undoes every step and is shared by stopMusic and the state's destructor.
 */
#include "audio/music_playback.h"

#include "audio/clock_resync.h"
#include "audio/music_fatal.h"
#include "audio/music_state.h"
#include "audio/data_handler_bass_music.h"
#include "database/qx_database.h"
#include "platform/bass/bass.h"
#include "log/log_sink.h"
#include "scriptlib/scene_values.h"

#include <cstdio>

namespace {

constexpr int kOutputDevice = 1;
constexpr DWORD kOutputRate = 44100;

void reportLoadError(const std::string& name)
{
    const std::string text = "Error loading music (" + name + ")";
    logToSink(text.c_str());
}

// Asks the current database for the music; true when a channel came out.
bool loadMusic(const std::string& name)
{
    if (currentDatabase == nullptr) {
        reportLoadError(name);
        return false;
    }
    QXDataHandler_BassMusic handler;
    MusicHandle handle;
    std::string error;
    if (!currentDatabase->loadData(name, handler, handle, uniqueInstance, error)) {
        reportLoadError(name);
        return false;
    }
    // A name already registered by another loader binds without running the
    // music handler, so no channel exists to play.
    if (currentMusicState().channel == 0) {
        reportLoadError(name);
        return false;
    }
    return true;
}

} // namespace

void runMusicStopSequence(MusicState& musicState)
{
    BASS_Stop();
    // The free call must match how the handler opened the channel, which isStream records.
    if (musicState.isStream)
        BASS_StreamFree(musicState.channel);
    else
        BASS_MusicFree(musicState.channel);
    delete[] musicState.fileCopy;
    musicState.fileCopy = nullptr;
    musicState.channel = 0;
    BASS_Free();
    musicState.libraryReady = false;
    // Only the first syncCount slots are bound, so only those need clearing; their syncs went with
    // the freed channel.
    for (int i = 0; i < musicState.syncCount; ++i)
        musicState.syncSlots[static_cast<std::size_t>(i)].clear();
    musicState.syncCount = 0;
}

void startMusic(const std::string& name)
{
    MusicState& musicState = currentMusicState();
    // The demo time is read before the blocking load so it can be restored afterwards; the resync
    // flag then makes the main loop continue from it.
    const float startTime = sceneValues().currentDemoTime;
    // The stop sequence also releases the library, so restarting music always runs BASS_Init again
    // below.
    if (musicState.channel != 0)
        runMusicStopSequence(musicState);
    if (!musicState.libraryReady) {
        if (!BASS_Init(kOutputDevice, kOutputRate, 0, nullptr, nullptr)) {
            logToSink("QXScript - BASS_Init failed");
            // A failed init leaves no channel and no resync request, and the demo clock is
            // untouched.
            return;
        }
        musicState.libraryReady = true;
    }
    if (!loadMusic(name))
        return;
    // A failed prebuffer is fatal and exits the process.
    if (!BASS_ChannelPreBuf(musicState.channel))
        stopOnMusicFatal("Error BASS prebuf");
    BASS_ChannelPlay(musicState.channel, FALSE);
    sceneValues().currentDemoTime = startTime;
    clockResyncRequested = 1;
}

void stopMusic()
{
    MusicState& musicState = currentMusicState();
    if (musicState.channel != 0)
        runMusicStopSequence(musicState);
}

void seekMusic(float seconds)
{
    const MusicState& musicState = currentMusicState();
    // Seeking with no channel does nothing; a failed seek only prints the library's error code.
    if (musicState.channel == 0)
        return;
    const QWORD position = BASS_ChannelSeconds2Bytes(musicState.channel, seconds);
    if (!BASS_ChannelSetPosition(musicState.channel, position))
        std::printf(" error %d\n", BASS_ErrorGetCode());
}
