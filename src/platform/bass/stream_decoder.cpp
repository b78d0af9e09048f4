/*
 * Decodes sound held in memory through MemorySoundFile into interleaved stereo floats at kMixRate.
 * open builds the file reader first and only then the decoder, because the constructor reads the
 * file's sample rate to set up the resampler. decode reads directly when the native rate already
 * equals kMixRate, and otherwise lets the resampler pull native-rate stereo blocks through
 * readStereo. seekSeconds moves the file position and then resets the resampler, so samples from
 * before the seek do not mix into the next block.
 */
#include "platform/bass/stream_decoder.h"

#include <cmath>

namespace qxbass {

StreamDecoder::StreamDecoder(std::unique_ptr<MemorySoundFile> file, std::vector<unsigned char>&& owned)
    : owned_(std::move(owned)), file_(std::move(file)), resampler_(static_cast<unsigned>(file_->info().samplerate), kMixRate)
{
}

std::unique_ptr<StreamDecoder> StreamDecoder::open(const void* data, std::size_t size, std::vector<unsigned char>&& owned)
{
    auto file = MemorySoundFile::open(data, size);
    if (!file)
        return nullptr;
    return std::unique_ptr<StreamDecoder>(new StreamDecoder(std::move(file), std::move(owned)));
}

std::size_t StreamDecoder::readStereo(float* out, std::size_t frames)
{
    const auto channels = static_cast<std::size_t>(file_->info().channels);
    // native_ is sized for every channel of the requested frames; for example, 256 frames of 6
    // channels need 1536 floats. The buffer is a member, so its storage is reused from call to
    // call.
    native_.resize(frames * channels);
    const std::size_t got = file_->readFrames(native_.data(), frames);
    for (std::size_t i = 0; i < got; ++i) {
        const float* in = &native_[i * channels];
        out[i * 2] = in[0];
        // Mono sends its one channel to both sides. With more than two channels, only the first
        // two are kept.
        out[i * 2 + 1] = channels > 1 ? in[1] : in[0];
    }
    return got;
}

std::size_t StreamDecoder::decode(float* out, std::size_t frames, std::vector<NoteEvent>&)
{
    if (nativeRate() == kMixRate)
        return readStereo(out, frames);
    return resampler_.process(out, frames, [this](float* block, std::size_t count) { return readStereo(block, count); });
}

bool StreamDecoder::seekSeconds(double seconds)
{
    const double length = lengthSeconds();
    // The negated test also rejects NaN, because every comparison with NaN is false.
    if (!(seconds >= 0.0) || seconds > length)
        return false;
    // For example, 1.5 s at 44100 Hz becomes frame 66150.
    const auto frame = static_cast<sf_count_t>(std::floor(seconds * nativeRate()));
    if (!file_->seekFrame(frame))
        return false;
    resampler_.reset();
    return true;
}

double StreamDecoder::lengthSeconds() const
{
    return static_cast<double>(file_->info().frames) / nativeRate();
}

unsigned StreamDecoder::nativeRate() const
{
    return static_cast<unsigned>(file_->info().samplerate);
}

unsigned StreamDecoder::nativeChannels() const
{
    return static_cast<unsigned>(file_->info().channels);
}

} // namespace qxbass
