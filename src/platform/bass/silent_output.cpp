/*
 * The mix runs without a device: a thread started in the constructor wakes every 5 ms, works out
 * how many frames real time has used since it began, and mixes that backlog into a scratch buffer
 * that is then discarded. The destructor sets the stop flag and joins, so no mix call is still
 * running once it returns.
 */
#include "platform/bass/audio_output.h"
#include "platform/bass/bass_system.h"
#include "platform/bass/decoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace qxbass {

namespace {

class SilentOutput : public AudioOutput {
public:
    // stop_ is declared before thread_, so it is initialised before the thread starts.
    SilentOutput() : thread_([this] { run(); }) {}

    ~SilentOutput() override
    {
        stop_ = true;
        thread_.join();
    }

private:
    // Mixes as many frames as real time has consumed since the start, in
    // blocks small enough that syncs fire close to when they are due.
    void run()
    {
        using Clock = std::chrono::steady_clock;
        constexpr std::uint64_t kBlock = 512;
        std::vector<float> buffer(kBlock * kMixChannels);
        const auto start = Clock::now();
        std::uint64_t done = 0;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
            // The target counts from the start, so sleep jitter does not build up: 10,000
            // microseconds gives 441 frames.
            const auto target = static_cast<std::uint64_t>(elapsed) * kMixRate / 1000000;
            while (done < target && !stop_) {
                // A backlog of 1200 frames is mixed as 512, 512 and 176.
                const std::uint64_t frames = std::min(kBlock, target - done);
                BassSystem::instance().mix(buffer.data(), frames);
                done += frames;
            }
        }
    }

    std::atomic<bool> stop_ {false};
    std::thread thread_;
};

} // namespace

std::unique_ptr<AudioOutput> openSilentOutput()
{
    try {
        return std::make_unique<SilentOutput>();
    } catch (const std::system_error&) {
        return nullptr;
    }
}

} // namespace qxbass
