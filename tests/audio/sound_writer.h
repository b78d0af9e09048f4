#pragma once

// Encodes generated sample data into WAV, OGG Vorbis, FLAC or MP3 bytes with
// libsndfile, so tests have small streams of known content.

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

struct SoundSpec {
    int format = 0;           // libsndfile major | minor format
    int rate = 44100;
    int channels = 2;
    double seconds = 0.5;
    double frequency = 1000.0; // sine frequency in Hz
    double amplitude = 0.5;
};

// Formats the tests use.
int wavFloatFormat();
int wav16Format();
int oggVorbisFormat();
int flacFormat();
int mp3Format();

// The encoded file, or empty when libsndfile cannot write that format.
std::vector<std::uint8_t> encodeSine(const SoundSpec& spec);

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace qxtest
