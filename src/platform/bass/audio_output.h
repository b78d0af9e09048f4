#pragma once

// Where the mix goes. Each output pulls frames from BassSystem::mix on a
// thread of its own; destroying it stops that thread.

#include <memory>

namespace qxbass {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
};

// An SDL2 audio device at 44100 Hz stereo float; null when none opens.
// `device` >= 1 picks the (device - 1)th SDL playback device when it
// exists, anything else the default one.
std::unique_ptr<AudioOutput> openSdlOutput(int device);

// No device: a thread that consumes the mix in real time and discards it.
std::unique_ptr<AudioOutput> openSilentOutput();

} // namespace qxbass
