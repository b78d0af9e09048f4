/*
 * Builds a Hann window and its amplitude scale once; each call windows 2048 samples, runs the
 * kissfft real transform into kBins + 1 complex values and writes the first kBins magnitudes,
 * scaled.
 */
#include "platform/bass/fft_analyzer.h"

#include <kiss_fftr.h>

#include <cmath>
#include <numbers>

namespace qxbass {

FftAnalyzer::FftAnalyzer()
    : config_(kiss_fftr_alloc(static_cast<int>(kSize), 0, nullptr, nullptr)),
      window_(kSize), input_(kSize), spectrum_((kBins + 1) * 2)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < kSize; ++i) {
        // Dividing by kSize rather than kSize - 1 gives the periodic form of the window.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kSize);
        window_[i] = static_cast<float>(w);
        sum += w;
    }
    // A sine of amplitude A on a bin gives |X| = A * sum(window) / 2.
    scale_ = static_cast<float>(2.0 / sum);
}

FftAnalyzer::~FftAnalyzer()
{
    kiss_fftr_free(config_);
}

void FftAnalyzer::magnitudes(const float* samples, float* out)
{
    for (std::size_t i = 0; i < kSize; ++i)
        input_[i] = samples[i] * window_[i];
    // spectrum_ is read as complex pairs; the bin at index kBins is computed but not written out.
    auto* bins = reinterpret_cast<kiss_fft_cpx*>(spectrum_.data());
    kiss_fftr(config_, input_.data(), bins);
    for (std::size_t i = 0; i < kBins; ++i)
        out[i] = std::hypot(bins[i].r, bins[i].i) * scale_;
}

} // namespace qxbass
