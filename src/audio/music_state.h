#pragma once

// A demo's music state: the loaded channel, the bytes it plays from, the
// instrument sync slots and the spectrum.

#include <array>
#include <atomic>
#include <cstdint>

#include "script/demo_session.h"

// One instrument sync. The audio thread writes the last three fields when a
// note of the instrument is heard (triggerTime first); the main thread reads
// them without a lock, so each is a lone 32-bit atomic.
struct MusicSyncSlot {
    std::atomic<std::uint32_t> triggerTime {0}; // clock milliseconds, 0 = never triggered
    std::atomic<std::int32_t> instrument {0};
    std::atomic<std::int32_t> note {0};
    std::atomic<std::int32_t> volume {0};

    void clear();
};

constexpr int kMusicSyncSlots = 128;
constexpr int kSpectrumBins = 1024;

struct MusicState : SessionState {
    MusicState() = default;
    MusicState(const MusicState&) = delete;
    MusicState& operator=(const MusicState&) = delete;
    // The demo's music stops with its session.
    ~MusicState() override;

    std::uint32_t channel = 0;       // audio library handle, 0 when none
    bool isStream = false;           // opened as a stream rather than a module
    unsigned char* fileCopy = nullptr; // the bytes the channel plays from
    bool libraryReady = false;       // after a successful BASS_Init
    std::array<MusicSyncSlot, kMusicSyncSlots> syncSlots;
    int syncCount = 0;
    std::array<float, kSpectrumBins> fftBuffer {};
    std::array<float, kSpectrumBins> spectrum {};
    std::uint32_t lastFetch = 0;     // clock milliseconds of the last FFT fetch
};

// The active session's music state (a spare one when no session is alive).
MusicState& currentMusicState();
