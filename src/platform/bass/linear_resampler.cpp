/*
 * Source frames are pulled in 1024-frame blocks through the callback, and each output frame
 * interpolates between the previous and current source frames at a fractional phase that advances
 * by inRate / outRate. That state persists across process calls, so the stream continues between
 * calls; reset drops it.
 */
#include "platform/bass/linear_resampler.h"

namespace qxbass {

namespace {
constexpr std::size_t kBlockFrames = 1024;
}

LinearResampler::LinearResampler(unsigned inRate, unsigned outRate)
    : step_(static_cast<double>(inRate) / static_cast<double>(outRate)), block_(kBlockFrames * 2)
{
}

void LinearResampler::reset()
{
    phase_ = 0.0;
    primed_ = false;
    blockFrames_ = 0;
    blockIndex_ = 0;
}

bool LinearResampler::nextSourceFrame(float* frame, const Source& source)
{
    if (blockIndex_ == blockFrames_) {
        blockFrames_ = source(block_.data(), kBlockFrames);
        blockIndex_ = 0;
        if (blockFrames_ == 0)
            return false;
    }
    frame[0] = block_[blockIndex_ * 2];
    frame[1] = block_[blockIndex_ * 2 + 1];
    ++blockIndex_;
    return true;
}

std::size_t LinearResampler::process(float* out, std::size_t frames, const Source& source)
{
    // Priming loads two frames; a one-frame source duplicates it, so the output stays constant.
    if (!primed_) {
        if (!nextSourceFrame(previous_, source))
            return 0;
        if (!nextSourceFrame(current_, source)) {
            current_[0] = previous_[0];
            current_[1] = previous_[1];
        }
        primed_ = true;
    }
    std::size_t written = 0;
    while (written < frames) {
        // With step 0.5 (22050 to 44100) each source frame is used at t = 0 and 0.5; with a step
        // above 1 some source frames are passed over.
        while (phase_ >= 1.0) {
            phase_ -= 1.0;
            previous_[0] = current_[0];
            previous_[1] = current_[1];
            // The source ending mid-call returns a short count; primed_ stays true.
            if (!nextSourceFrame(current_, source))
                return written;
        }
        const float t = static_cast<float>(phase_);
        out[written * 2] = previous_[0] + (current_[0] - previous_[0]) * t;
        out[written * 2 + 1] = previous_[1] + (current_[1] - previous_[1]) * t;
        ++written;
        phase_ += step_;
    }
    return written;
}

} // namespace qxbass
