#pragma once

// Sampled audio decoded by libsndfile, converted to stereo at the mix rate.

#include "platform/bass/decoder.h"
#include "platform/bass/linear_resampler.h"
#include "platform/bass/memory_sound_file.h"

#include <memory>

namespace qxbass {

class StreamDecoder : public Decoder {
public:
    // Null when libsndfile does not read the bytes. They must outlive the
    // decoder unless they are `owned`'s, which the decoder then keeps.
    static std::unique_ptr<StreamDecoder> open(const void* data, std::size_t size, std::vector<unsigned char>&& owned);

    std::size_t decode(float* out, std::size_t frames, std::vector<NoteEvent>& events) override;
    bool seekSeconds(double seconds) override;
    double lengthSeconds() const override;
    unsigned nativeRate() const override;
    unsigned nativeChannels() const override;

private:
    StreamDecoder(std::unique_ptr<MemorySoundFile> file, std::vector<unsigned char>&& owned);
    std::size_t readStereo(float* out, std::size_t frames);

    std::vector<unsigned char> owned_;
    std::unique_ptr<MemorySoundFile> file_;
    LinearResampler resampler_;
    std::vector<float> native_;
};

} // namespace qxbass
