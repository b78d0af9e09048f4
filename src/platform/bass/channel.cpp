/*
 * A channel decodes its source into a pending buffer only as far ahead as the mix asks, then
 * mixInto adds those frames to the mix, records them in a history ring and counts them as mixed.
 * Notes from each decoded block are stamped with their frame since the last seek and queued until
 * the heard position, which is mixed frames minus the device latency, passes them; matching syncs
 * are then handed back as DueSync entries. seekSeconds clears the buffers and counters, so
 * positions and note stamps count from the seek point again.
 */
#include "platform/bass/channel.h"

#include <algorithm>

namespace qxbass {

namespace {
constexpr std::size_t kDecodeBlock = 1024;
}

// Latency is capped at kMaxLatency so that the history ring, sized kHistory + kMaxLatency, can
// always reach back past the unheard samples.
Channel::Channel(DWORD handle, bool isMusic, std::unique_ptr<Decoder> decoder, std::size_t latency)
    : handle_(handle), isMusic_(isMusic), decoder_(std::move(decoder)), latency_(std::min(latency, kMaxLatency)),
      block_(kDecodeBlock * 2)
{
}

void Channel::play(bool restart)
{
    // An ended channel restarts from 0 even without `restart`; the state becomes Playing whether
    // or not that seek succeeds.
    if (restart || ended_)
        seekSeconds(0.0);
    state_ = State::Playing;
}

void Channel::pause()
{
    if (state_ == State::Playing)
        state_ = State::Paused;
}

void Channel::preBuffer(std::size_t frames)
{
    decodeAhead(frames);
}

void Channel::decodeAhead(std::size_t frames)
{
    // Whole 1024-frame blocks are decoded until enough frames are pending; a zero-frame decode
    // marks the end, and nothing more is decoded until a seek.
    while (pendingFrames() < frames && !ended_) {
        blockNotes_.clear();
        const std::size_t got = decoder_->decode(block_.data(), kDecodeBlock, blockNotes_);
        if (got == 0) {
            ended_ = true;
            break;
        }
        // Consumed frames are dropped once they are at least half of those stored, e.g. 1500 read
        // of 3000, which keeps erase cost spread out.
        if (pendingRead_ > 0 && pendingRead_ * 2 >= pending_.size() / 2) {
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingRead_ * 2));
            pendingRead_ = 0;
        }
        pending_.insert(pending_.end(), block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(got * 2));
        // Block-relative note frames become frames since the seek: a note at 100 in a block
        // starting at 2048 is stamped 2148.
        for (const NoteEvent& note : blockNotes_)
            notes_.push_back({decodedFrames_ + note.frame, note});
        decodedFrames_ += got;
    }
}

void Channel::mixInto(float* mix, std::size_t frames, std::vector<DueSync>& due)
{
    if (state_ != State::Playing)
        return;
    decodeAhead(frames);
    const std::size_t count = std::min(frames, pendingFrames());
    const float* source = pending_.data() + pendingRead_ * 2;
    for (std::size_t i = 0; i < count * 2; ++i)
        mix[i] += source[i];
    // This must run before pendingRead_ moves, because `source` points into pending_ at the read
    // position.
    remember(source, count);
    pendingRead_ += count;
    mixedFrames_ += count;
    queueHeardNotes(due);
    if (count < frames && ended_)
        state_ = State::Stopped;
}

void Channel::queueHeardNotes(std::vector<DueSync>& due)
{
    const std::uint64_t heard = heardFrames();
    // A note is due once its frame is below the heard count: with latency 1024 and 3000 mixed,
    // heard is 1976, so 1975 fires and 1976 waits.
    while (!notes_.empty() && notes_.front().frame < heard) {
        const NoteEvent& note = notes_.front().note;
        for (const SyncBinding& sync : syncs_) {
            if (sync.instrument != note.instrument || (sync.note >= 0 && sync.note != note.note))
                continue;
            // The note goes in the low 16 bits and the volume above it: note 48 at volume 64 gives
            // 0x00400030.
            const DWORD data = (static_cast<DWORD>(note.note) & 0xFFFF) | (static_cast<DWORD>(note.volume) << 16);
            due.push_back({sync.proc, sync.handle, handle_, data, sync.user});
        }
        notes_.pop_front();
    }
}

void Channel::remember(const float* frames, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        history_[historyNext_] = 0.5f * (frames[i * 2] + frames[i * 2 + 1]);
        historyNext_ = (historyNext_ + 1) % history_.size();
    }
}

void Channel::history(float* out) const
{
    // The newest kHistory samples that have left the device's buffer.
    const std::size_t size = history_.size();
    // Adding size before subtracting keeps the unsigned sum non-negative, since latency_ +
    // kHistory never exceeds it: size 8192, next 100, latency 1024 gives 5220. Slots not yet
    // written read as zero.
    const std::size_t first = (historyNext_ + size - latency_ - kHistory) % size;
    for (std::size_t i = 0; i < kHistory; ++i)
        out[i] = history_[(first + i) % size];
}

bool Channel::seekSeconds(double seconds)
{
    // A refused seek leaves the buffers, counters and state untouched.
    if (!decoder_->seekSeconds(seconds))
        return false;
    pending_.clear();
    pendingRead_ = 0;
    notes_.clear();
    decodedFrames_ = 0;
    mixedFrames_ = 0;
    seekBase_ = seconds;
    ended_ = false;
    return true;
}

std::uint64_t Channel::heardFrames() const
{
    // For the first `latency_` frames after a seek nothing is heard yet, so the count stays 0.
    return mixedFrames_ > latency_ ? mixedFrames_ - latency_ : 0;
}

double Channel::positionSeconds() const
{
    return seekBase_ + static_cast<double>(heardFrames()) / kMixRate;
}

} // namespace qxbass
