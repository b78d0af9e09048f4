#include "platform/bass/bass_offline.h"
#include "platform/bass/bass_system.h"

#include <sndfile.h>

#include <cmath>
#include <mutex>

using qxbass::BassSystem;

BOOL BASS_QX_SetOfflineOutput(BOOL offline)
{
    BassSystem& system = BassSystem::instance();
    std::lock_guard<std::recursive_mutex> lock(system.mutex());
    if (system.initialised())
        return FALSE;
    system.setOffline(offline != FALSE);
    return TRUE;
}

BOOL BASS_QX_RenderOffline(float* out, DWORD frames)
{
    BassSystem& system = BassSystem::instance();
    {
        std::lock_guard<std::recursive_mutex> lock(system.mutex());
        if (!system.offline())
            return FALSE;
    }
    std::vector<float> scratch;
    if (out == nullptr) {
        scratch.resize(static_cast<std::size_t>(frames) * qxbass::kMixChannels);
        out = scratch.data();
    }
    // Small blocks keep sync callbacks close to the frame they belong to.
    constexpr DWORD kBlock = 512;
    for (DWORD done = 0; done < frames;) {
        const DWORD count = std::min(kBlock, frames - done);
        system.mix(out + static_cast<std::size_t>(done) * qxbass::kMixChannels, count);
        done += count;
    }
    return TRUE;
}

namespace qxbass {

void OfflineSoundtrack::advanceTo(double seconds)
{
    if (!(seconds > 0.0))
        return;
    const auto target = static_cast<std::size_t>(std::llround(seconds * kMixRate));
    if (target <= frames())
        return;
    const std::size_t start = samples_.size();
    const std::size_t count = target - frames();
    samples_.resize(target * kMixChannels);
    BASS_QX_RenderOffline(samples_.data() + start, static_cast<DWORD>(count));
}

bool OfflineSoundtrack::writeWav(const std::string& path, std::string& error) const
{
    SF_INFO info {};
    info.samplerate = static_cast<int>(kMixRate);
    info.channels = static_cast<int>(kMixChannels);
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        error = "Cannot write soundtrack: " + path;
        return false;
    }
    const auto written = sf_writef_float(file, samples_.data(), static_cast<sf_count_t>(frames()));
    sf_close(file);
    if (written != static_cast<sf_count_t>(frames())) {
        error = "Cannot write soundtrack: " + path;
        return false;
    }
    return true;
}

} // namespace qxbass
