#include "platform/bass/bass_system.h"

#include <algorithm>

namespace qxbass {

BassSystem& BassSystem::instance()
{
    static BassSystem system;
    return system;
}

void BassSystem::start(std::unique_ptr<AudioOutput> output)
{
    output_ = std::move(output);
    latency_ = output_ ? output_->latencyFrames() : 0;
    initialised_ = true;
    outputRunning_ = true;
}

BassSystem::Teardown BassSystem::stop()
{
    initialised_ = false;
    outputRunning_ = false;
    Teardown teardown {std::move(output_), std::move(channels_)};
    channels_.clear();
    return teardown;
}

DWORD BassSystem::addChannel(bool isMusic, std::unique_ptr<Decoder> decoder)
{
    const DWORD handle = nextHandle_++;
    if (nextHandle_ == 0)
        nextHandle_ = 1;
    channels_[handle] = std::make_unique<Channel>(handle, isMusic, std::move(decoder), latency_);
    return handle;
}

Channel* BassSystem::find(DWORD handle)
{
    auto it = channels_.find(handle);
    return it == channels_.end() ? nullptr : it->second.get();
}

std::unique_ptr<Channel> BassSystem::remove(DWORD handle)
{
    auto it = channels_.find(handle);
    if (it == channels_.end())
        return nullptr;
    std::unique_ptr<Channel> channel = std::move(it->second);
    channels_.erase(it);
    return channel;
}

void BassSystem::mix(float* out, std::size_t frames)
{
    std::fill(out, out + frames * kMixChannels, 0.0f);
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!initialised_ || !outputRunning_)
        return;
    std::vector<DueSync> due;
    for (auto& entry : channels_)
        entry.second->mixInto(out, frames, due);
    for (std::size_t i = 0; i < frames * kMixChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // A callback may free channels; each later one checks its channel still exists.
    for (const DueSync& sync : due)
        if (find(sync.channel) != nullptr)
            sync.proc(sync.sync, sync.channel, sync.data, sync.user);
}

} // namespace qxbass
