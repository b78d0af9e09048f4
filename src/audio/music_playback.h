#pragma once

#include <string>

// Loads the named music file through the current database and plays it,
// after stopping any music already playing; re-bases the demo clock so the
// demo time at the start of playback is the time the call was made in.
void startMusic(const std::string& name);

// Stops and frees the current music; nothing when none plays.
void stopMusic();

// Moves playback to `seconds`; the demo clock is not touched.
void seekMusic(float seconds);

// Stops the output, frees the channel and its bytes, releases the library
// and drops every sync slot.
struct MusicState;
void runMusicStopSequence(MusicState& musicState);
