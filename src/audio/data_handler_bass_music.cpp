/*
 * Turns music bytes into a channel ready to play. It tries the stream decoder first and falls back
 * to a tracker module, and both read from one heap copy kept in the session's music state.
 */
#include "audio/data_handler_bass_music.h"

#include "audio/music_state.h"
#include "platform/bass/bass.h"

#include <cstring>

bool QXDataHandler_BassMusic::load(const void* bytes, int length, void** resource, std::string& error)
{
    *resource = nullptr;
    // Null or empty input fails before anything is allocated, so the music state keeps whatever it
    // held.
    if (bytes == nullptr || length <= 0) {
        error = "BASS load error";
        return false;
    }
    // The channel plays from this copy; the stop sequence frees it.
    MusicState& musicState = currentMusicState();
    auto* copy = new unsigned char[static_cast<std::size_t>(length)];
    std::memcpy(copy, bytes, static_cast<std::size_t>(length));
    musicState.fileCopy = copy;

    DWORD channel = BASS_StreamCreateFile(TRUE, copy, 0, static_cast<QWORD>(length), 0);
    if (channel != 0) {
        musicState.isStream = true;
    } else {
        channel = BASS_MusicLoad(TRUE, copy, 0, static_cast<DWORD>(length), BASS_MUSIC_RAMP, 0);
        if (channel == 0) {
            // Nothing plays from the copy, so it goes now rather than never.
            delete[] copy;
            musicState.fileCopy = nullptr;
            error = "BASS load error";
            return false;
        }
        musicState.isStream = false;
    }
    // The channel is recorded in the music state, and loadMusic reads it there to tell a real load
    // from a rebind that ran no handler.
    musicState.channel = channel;
    *resource = new int(static_cast<int>(channel));
    return true;
}

// Music cannot be written back, so save reports success with a null, zero-length result.
bool QXDataHandler_BassMusic::save(void*, int, char** bytes, int* length, std::string&)
{
    *bytes = nullptr;
    *length = 0;
    return true;
}
