#pragma once

// One source of sample frames for a channel: decodes to interleaved stereo
// float at the mix rate and reports the module notes that start in each block.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxbass {

constexpr unsigned kMixRate = 44100;
constexpr unsigned kMixChannels = 2;

// A note that starts playing: `frame` counts from the start of the block
// that `decode` produced; `note` 0 = C-0, `volume` 0-64.
struct NoteEvent {
    std::size_t frame = 0;
    int instrument = 0;
    int note = 0;
    int volume = 0;
};

class Decoder {
public:
    virtual ~Decoder() = default;

    // Writes up to `frames` stereo frames into `out`; returns how many were
    // written, 0 once the data is exhausted. Appends the notes that start
    // within the block to `events`.
    virtual std::size_t decode(float* out, std::size_t frames, std::vector<NoteEvent>& events) = 0;

    // Moves to `seconds` from the start; false when out of range.
    virtual bool seekSeconds(double seconds) = 0;

    virtual double lengthSeconds() const = 0;

    // The format byte positions are counted in.
    virtual unsigned nativeRate() const = 0;
    virtual unsigned nativeChannels() const = 0;
};

} // namespace qxbass
