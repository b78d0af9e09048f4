#pragma once

// A playing sound: decodes ahead on demand, hands frames to the mix, keeps
// the heard position, the last 2048 heard samples and the instrument syncs
// that fire when a note is heard. Frames handed to the output are heard
// `latency` frames later (the device's buffer).

#include "platform/bass/bass.h"
#include "platform/bass/decoder.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace qxbass {

struct SyncBinding {
    HSYNC handle = 0;
    int instrument = 0; // 1 = first
    int note = -1;      // -1 = every note
    SYNCPROC proc = nullptr;
    void* user = nullptr;
};

// A sync callback that is due, to be called once the mix has been produced.
struct DueSync {
    SYNCPROC proc;
    HSYNC sync;
    DWORD channel;
    DWORD data;
    void* user;
};

class Channel {
public:
    enum class State { Stopped, Playing, Paused };
    static constexpr std::size_t kHistory = 2048;
    static constexpr std::size_t kMaxLatency = 3 * kHistory;

    Channel(DWORD handle, bool isMusic, std::unique_ptr<Decoder> decoder, std::size_t latency);

    DWORD handle() const { return handle_; }
    bool isMusic() const { return isMusic_; }
    State state() const { return state_; }

    void play(bool restart);
    void pause();
    void preBuffer(std::size_t frames);

    // Adds the next `frames` heard frames into `mix` when playing and
    // queues the syncs of the notes heard in them.
    void mixInto(float* mix, std::size_t frames, std::vector<DueSync>& due);

    bool seekSeconds(double seconds);
    double positionSeconds() const;
    double lengthSeconds() const { return decoder_->lengthSeconds(); }
    unsigned nativeRate() const { return decoder_->nativeRate(); }
    unsigned nativeChannels() const { return decoder_->nativeChannels(); }

    void addSync(const SyncBinding& binding) { syncs_.push_back(binding); }

    // The last kHistory heard samples, channels averaged, oldest first.
    void history(float* out) const;

private:
    struct PendingNote {
        std::uint64_t frame; // decoded frames since the last seek
        NoteEvent note;
    };

    std::size_t pendingFrames() const { return pending_.size() / 2 - pendingRead_; }
    void decodeAhead(std::size_t frames);
    void queueHeardNotes(std::vector<DueSync>& due);
    std::uint64_t heardFrames() const;
    void remember(const float* frames, std::size_t count);

    DWORD handle_;
    bool isMusic_;
    std::unique_ptr<Decoder> decoder_;
    State state_ = State::Stopped;
    bool ended_ = false;

    std::vector<float> pending_;   // decoded, not yet heard (interleaved stereo)
    std::size_t pendingRead_ = 0;  // frames of pending_ already heard
    std::deque<PendingNote> notes_;
    std::uint64_t decodedFrames_ = 0;
    std::uint64_t mixedFrames_ = 0; // handed to the output since the last seek
    double seekBase_ = 0.0;

    std::vector<SyncBinding> syncs_;
    std::size_t latency_;
    std::array<float, kHistory + kMaxLatency> history_ {}; // mixed samples, a ring
    std::size_t historyNext_ = 0;
    std::vector<float> block_;
    std::vector<NoteEvent> blockNotes_;
};

} // namespace qxbass
