#pragma once

// Writes small ProTracker modules (31 samples, "M.K.", 4 channels) so tests
// know exactly which notes play on which rows with which instruments.

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

struct ModSample {
    std::vector<std::int8_t> data; // even length, at most 131070 bytes
    int volume = 64;               // default volume 0-64
    bool loop = true;              // loop the whole sample
};

struct ModCell {
    int pattern = 0;
    int row = 0;     // 0-63
    int channel = 0; // 0-3
    int sample = 0;  // 1-31, 0 = none
    int period = 0;  // Amiga period, 0 = no note
    int effect = 0;  // 0x0-0xF
    int param = 0;   // 0x00-0xFF
};

struct ModSong {
    std::vector<ModSample> samples; // up to 31
    std::vector<ModCell> cells;
    std::vector<int> orders;        // pattern per order position
};

std::vector<std::uint8_t> buildMod(const ModSong& song);

// A note the standard test song plays: row counts from the song start.
struct ExpectedNote {
    int row;
    int instrument;
    int semitone; // semitones above ProTracker C-1 (period 856)
    int volume;
};

// The standard fixture: speed 3 (0.06 s a row), 32 rows, two instruments
// (1: square wave, default volume 48; 2: sawtooth, default volume 64).
ModSong standardTestSong();
std::vector<ExpectedNote> standardTestNotes();
constexpr double kStandardRowSeconds = 0.06;
constexpr int kStandardRows = 32;

// Amiga period of `semitone` semitones above C-1 (0-35).
int protrackerPeriod(int semitone);

} // namespace qxtest
