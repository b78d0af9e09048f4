/*
 * An SDL audio device is opened for 44.1 kHz stereo float, and SDL's callback fills each buffer by
 * calling BassSystem::mix; the latency reported is the buffer size the device granted. Each output
 * holds one reference on SDL's audio subsystem, released after the device closes.
 */
#include "platform/bass/audio_output.h"
#include "platform/bass/bass_system.h"
#include "platform/bass/decoder.h"

#include <SDL.h>

namespace qxbass {

namespace {

class SdlOutput : public AudioOutput {
public:
    SdlOutput(SDL_AudioDeviceID device, std::size_t bufferFrames) : device_(device), bufferFrames_(bufferFrames) {}

    ~SdlOutput() override
    {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static void callback(void*, Uint8* stream, int length)
    {
        // Bytes become frames: 8192 bytes / (4 bytes x 2 channels) = 1024 frames.
        const auto frames = static_cast<std::size_t>(length) / (sizeof(float) * kMixChannels);
        BassSystem::instance().mix(reinterpret_cast<float*>(stream), frames);
    }

    std::size_t latencyFrames() const override { return bufferFrames_; }

private:
    SDL_AudioDeviceID device_;
    std::size_t bufferFrames_;
};

} // namespace

std::unique_ptr<AudioOutput> openSdlOutput(int device)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    const char* name = nullptr;
    // Device 1 is SDL's first output device; 0 or an out-of-range number leaves the name null,
    // which asks SDL for its default.
    if (device >= 1 && device <= SDL_GetNumAudioDevices(0))
        name = SDL_GetAudioDeviceName(device - 1, 0);
    SDL_AudioSpec want {};
    want.freq = static_cast<int>(kMixRate);
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(kMixChannels);
    want.samples = 1024;
    want.callback = &SdlOutput::callback;
    SDL_AudioSpec have {};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (id == 0) {
        // Balances the subsystem init above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Unpausing starts the callbacks at once.
    SDL_PauseAudioDevice(id, 0);
    return std::make_unique<SdlOutput>(id, have.samples);
}

} // namespace qxbass
