#pragma once

// The audio library calls the player makes, with the meanings the library
// documents for them. Streams (WAV, OGG Vorbis, FLAC, MP3, ...) decode through
// libsndfile, tracker modules through libopenmpt; the mix goes to an SDL2
// audio device at 44100 Hz stereo, or, where no device can be opened, to a
// silent output that still advances in real time. See bass_offline.h for the
// renderer's lock-step mode.

#include "platform/win32/win32_types.h" // DWORD, BOOL, HWND, TRUE, FALSE

#include <cstdint>

using QWORD = std::uint64_t;
using HSTREAM = DWORD;
using HMUSIC = DWORD;
using HSYNC = DWORD;

// Error codes (BASS_ErrorGetCode).
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_DRIVER = 3;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_FORMAT = 6;
constexpr int BASS_ERROR_POSITION = 7;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_START = 9;
constexpr int BASS_ERROR_ALREADY = 14;
constexpr int BASS_ERROR_ILLTYPE = 19;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_DEVICE = 23;
constexpr int BASS_ERROR_NOTAVAIL = 37;
constexpr int BASS_ERROR_FILEFORM = 41;
constexpr int BASS_ERROR_UNKNOWN = -1;

// BASS_MusicLoad flags.
constexpr DWORD BASS_MUSIC_RAMP = 0x200;  // normal volume ramping
constexpr DWORD BASS_MUSIC_RAMPS = 0x400; // sensitive volume ramping

// BASS_ChannelSetSync types.
constexpr DWORD BASS_SYNC_MUSICINST = 1;

// BASS_ChannelGetData flags.
constexpr DWORD BASS_DATA_FFT2048 = 0x80000002;

// Position modes.
constexpr DWORD BASS_POS_BYTE = 0;

// BASS_ChannelIsActive results.
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;

// A sync callback: `handle` is the sync, `channel` the channel it is set on,
// `data` the type-specific value (for BASS_SYNC_MUSICINST: low 16 bits the
// note, high 16 bits the volume 0-64). Called on the mixing thread.
using SYNCPROC = void (*)(HSYNC handle, DWORD channel, DWORD data, void* user);

// Initialises output. `device` -1 or >= 1 opens an SDL audio device (falling
// back to a silent real-time output when none opens); 0 selects the silent
// output directly. `freq` is ignored: the mix runs at 44100 Hz stereo.
// Fails with BASS_ERROR_ALREADY when already initialised.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* clsid);

// Frees every channel and closes the output.
BOOL BASS_Free();

// Stops (pauses) the output; BASS_Start resumes it.
BOOL BASS_Stop();
BOOL BASS_Start();

// Error code of the most recent call on this thread.
int BASS_ErrorGetCode();

// Creates a sample stream. With `mem` TRUE, `file` points at `length` bytes
// that must stay valid until the stream is freed; otherwise `file` is a path.
// Returns 0 with BASS_ERROR_FILEFORM when the data is not a stream format.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);

// Loads a tracker module (MOD, XM, S3M, IT and the rest libopenmpt reads).
// The data is copied, so the caller's bytes need not outlive the call.
// `flags` may hold BASS_MUSIC_RAMP / BASS_MUSIC_RAMPS; `freq` is ignored.
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq);

BOOL BASS_StreamFree(HSTREAM handle);
BOOL BASS_MusicFree(HMUSIC handle);

// Decodes ahead so that playback can start without a gap.
BOOL BASS_ChannelPreBuf(DWORD handle, DWORD length = 0);

// Starts or resumes a channel; with `restart` TRUE from the beginning.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);

// Byte positions are in the channel's own format: 16-bit samples at the
// channel's own rate and channel count (44100 Hz stereo for modules).
// Seconds2Bytes returns (QWORD)-1 on error.
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double seconds);
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD bytes);
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode = BASS_POS_BYTE);

// The position being heard now. (QWORD)-1 on error.
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode = BASS_POS_BYTE);

// Seeks; data decoded ahead is dropped. Fails with BASS_ERROR_POSITION
// beyond the end.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode = BASS_POS_BYTE);

// BASS_SYNC_MUSICINST: `param` low 16 bits the instrument (1 = first), high
// 16 bits the note (0 = C-0 ... 119 = B-9) or 0xFFFF for every note. The
// callback runs when a row playing a matching note is heard.
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC proc, void* user);

// BASS_DATA_FFT2048: fills 1024 floats with the magnitudes of a
// Hann-windowed FFT over the last 2048 sample frames heard (channels
// averaged); a full-scale sine gives about 1 in its bin. Returns the number
// of bytes the FFT consumed, or (DWORD)-1 on error.
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
