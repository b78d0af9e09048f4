/*
 * Encodes a sine into an in-memory audio file through libsndfile's virtual I/O, and writes byte
 * vectors to disk. The out* callbacks treat a MemoryOut as a growable file with a cursor, serving
 * every seek, read and write libsndfile makes while encoding. encodeSine returns the buffer only
 * after sf_close has finished the file.
 */
#include "audio/sound_writer.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace qxtest {

namespace {

struct MemoryOut {
    // The cursor may lie past the end of bytes; a write there grows the vector.
    std::vector<std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t outLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryOut*>(user)->bytes.size());
}

sf_count_t outSeek(sf_count_t offset, int whence, void* user)
{
    auto* out = static_cast<MemoryOut*>(user);
    // SEEK_SET counts from 0. A target before the start returns -1 and leaves the cursor where it
    // was.
    const sf_count_t base = whence == SEEK_CUR ? out->position : whence == SEEK_END ? outLength(user) : 0;
    if (base + offset < 0)
        return -1;
    out->position = base + offset;
    return out->position;
}

sf_count_t outRead(void* buffer, sf_count_t count, void* user)
{
    auto* out = static_cast<MemoryOut*>(user);
    // A read at or past the end copies nothing and returns 0.
    const sf_count_t available = std::max<sf_count_t>(0, outLength(user) - out->position);
    const sf_count_t n = std::min(count, available);
    std::memcpy(buffer, out->bytes.data() + out->position, static_cast<std::size_t>(n));
    out->position += n;
    return n;
}

sf_count_t outWrite(const void* buffer, sf_count_t count, void* user)
{
    auto* out = static_cast<MemoryOut*>(user);
    // Writing past the end resizes the vector, so any gap before the cursor is filled with zero
    // bytes.
    const auto end = static_cast<std::size_t>(out->position + count);
    if (end > out->bytes.size())
        out->bytes.resize(end);
    std::memcpy(out->bytes.data() + out->position, buffer, static_cast<std::size_t>(count));
    out->position += count;
    return count;
}

sf_count_t outTell(void* user)
{
    return static_cast<MemoryOut*>(user)->position;
}

} // namespace

// Each format is a libsndfile major container type combined with a minor encoding.
int wavFloatFormat() { return SF_FORMAT_WAV | SF_FORMAT_FLOAT; }
int wav16Format() { return SF_FORMAT_WAV | SF_FORMAT_PCM_16; }
int oggVorbisFormat() { return SF_FORMAT_OGG | SF_FORMAT_VORBIS; }
int flacFormat() { return SF_FORMAT_FLAC | SF_FORMAT_PCM_16; }
int mp3Format() { return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III; }

std::vector<std::uint8_t> encodeSine(const SoundSpec& spec)
{
    SF_INFO info {};
    info.samplerate = spec.rate;
    info.channels = spec.channels;
    info.format = spec.format;
    MemoryOut out;
    SF_VIRTUAL_IO io {&outLength, &outSeek, &outRead, &outWrite, &outTell};
    // A format or channel combination libsndfile refuses to write yields an empty vector.
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
    if (file == nullptr)
        return {};
    // Frames truncate: 0.05 s at 22050 Hz gives 1102 frames.
    const auto frames = static_cast<std::size_t>(spec.seconds * spec.rate);
    std::vector<float> samples(frames * static_cast<std::size_t>(spec.channels));
    for (std::size_t i = 0; i < frames; ++i) {
        // Every channel gets the same value, stored frame by frame, interleaved.
        const double phase = 2.0 * std::numbers::pi * spec.frequency * static_cast<double>(i) / spec.rate;
        const auto value = static_cast<float>(spec.amplitude * std::sin(phase));
        for (int c = 0; c < spec.channels; ++c)
            samples[i * static_cast<std::size_t>(spec.channels) + static_cast<std::size_t>(c)] = value;
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    // Read after sf_close, so any header fields written on closing are included.
    return out.bytes;
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // True when the file opened and the write did not fail.
    return static_cast<bool>(out);
}

} // namespace qxtest
