#pragma once

// The process-wide state behind the audio calls: the channels, the output
// and the mix. Every member but mix() expects the caller to hold mutex().

#include "platform/bass/audio_output.h"
#include "platform/bass/channel.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qxbass {

class BassSystem {
public:
    static BassSystem& instance();

    std::recursive_mutex& mutex() { return mutex_; }

    bool initialised() const { return initialised_; }
    // Starts the session with `output` (null for the offline mode).
    void start(std::unique_ptr<AudioOutput> output);
    // Ends the session; the returned objects are destroyed by the caller
    // after it lets go of the mutex, because the output thread may be
    // waiting for it.
    struct Teardown {
        std::unique_ptr<AudioOutput> output;
        std::map<DWORD, std::unique_ptr<Channel>> channels;
    };
    Teardown stop();

    bool outputRunning() const { return outputRunning_; }
    void setOutputRunning(bool running) { outputRunning_ = running; }

    bool offline() const { return offline_; }
    void setOffline(bool offline) { offline_ = offline; }

    DWORD addChannel(bool isMusic, std::unique_ptr<Decoder> decoder);
    Channel* find(DWORD handle);
    std::unique_ptr<Channel> remove(DWORD handle);
    HSYNC nextSyncHandle() { return nextSync_++; }

    // Produces the next `frames` stereo frames of the mix into `out` (called
    // by the output thread, or by the offline renderer), then calls the
    // syncs of the notes heard in them. Silence when idle.
    void mix(float* out, std::size_t frames);

private:
    BassSystem() = default;

    std::recursive_mutex mutex_;
    bool initialised_ = false;
    bool outputRunning_ = false;
    bool offline_ = false;
    std::unique_ptr<AudioOutput> output_;
    std::size_t latency_ = 0;
    std::map<DWORD, std::unique_ptr<Channel>> channels_;
    DWORD nextHandle_ = 1;
    HSYNC nextSync_ = 1;
};

} // namespace qxbass
