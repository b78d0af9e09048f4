#pragma once

// Converts interleaved stereo float frames from one rate to another by linear
// interpolation, pulling source frames on demand.

#include <cstddef>
#include <functional>
#include <vector>

namespace qxbass {

class LinearResampler {
public:
    // Fills `out` with up to `frames` source frames; returns the count, 0 at the end.
    using Source = std::function<std::size_t(float* out, std::size_t frames)>;

    LinearResampler(unsigned inRate, unsigned outRate);

    // Writes up to `frames` output frames; fewer only when the source ends.
    std::size_t process(float* out, std::size_t frames, const Source& source);

    // Forgets buffered source frames (after a seek).
    void reset();

private:
    bool nextSourceFrame(float* frame, const Source& source);

    double step_;
    double phase_ = 0.0;
    float previous_[2] = {0.0f, 0.0f};
    float current_[2] = {0.0f, 0.0f};
    bool primed_ = false;
    std::vector<float> block_;
    std::size_t blockFrames_ = 0;
    std::size_t blockIndex_ = 0;
};

} // namespace qxbass
