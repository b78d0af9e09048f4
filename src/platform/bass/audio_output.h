#pragma once

// Where the mix goes. Each output pulls frames from BassSystem::mix on a
// thread of its own; destroying it stops that thread.

#include <cstddef>
#include <memory>

namespace qxbass {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Frames between handing the mix over and hearing it.
    virtual std::size_t latencyFrames() const { return 0; }
};

// An SDL2 audio device at 44100 Hz stereo float; null when none opens.
// `device` >= 1 picks the (device - 1)th SDL playback device when it
// exists, anything else the default one.
std::unique_ptr<AudioOutput> openSdlOutput(int device);

// No device: a thread that consumes the mix in real time and discards it.
std::unique_ptr<AudioOutput> openSilentOutput();

} // namespace qxbass
