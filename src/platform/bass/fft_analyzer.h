#pragma once

// Magnitude spectrum of 2048 samples: Hann window, real FFT, scaled so a
// full-scale sine centred on a bin reads 1 there.

#include <cstddef>
#include <vector>

struct kiss_fftr_state;

namespace qxbass {

class FftAnalyzer {
public:
    static constexpr std::size_t kSize = 2048;
    static constexpr std::size_t kBins = kSize / 2;

    FftAnalyzer();
    ~FftAnalyzer();
    FftAnalyzer(const FftAnalyzer&) = delete;
    FftAnalyzer& operator=(const FftAnalyzer&) = delete;

    // `samples`: kSize values, oldest first; writes kBins magnitudes.
    void magnitudes(const float* samples, float* out);

private:
    kiss_fftr_state* config_;
    std::vector<float> window_;
    std::vector<float> input_;
    std::vector<float> spectrum_; // kBins + 1 complex values, interleaved
    float scale_;
};

} // namespace qxbass
