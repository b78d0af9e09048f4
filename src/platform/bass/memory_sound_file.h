#pragma once

// Opens a block of memory with libsndfile through its virtual I/O, so that
// sampled audio (WAV, OGG Vorbis, FLAC, MP3, ...) is read without a file.

#include <sndfile.h>

#include <cstddef>
#include <memory>

namespace qxbass {

class MemorySoundFile {
public:
    // Returns null when libsndfile does not recognise the bytes. The bytes
    // must outlive the object.
    static std::unique_ptr<MemorySoundFile> open(const void* data, std::size_t size);
    ~MemorySoundFile();

    MemorySoundFile(const MemorySoundFile&) = delete;
    MemorySoundFile& operator=(const MemorySoundFile&) = delete;

    const SF_INFO& info() const { return info_; }

    // Reads up to `frames` frames of info().channels interleaved floats.
    std::size_t readFrames(float* out, std::size_t frames);
    bool seekFrame(sf_count_t frame);

private:
    MemorySoundFile(const void* data, std::size_t size);

    static sf_count_t ioLength(void* user);
    static sf_count_t ioSeek(sf_count_t offset, int whence, void* user);
    static sf_count_t ioRead(void* buffer, sf_count_t count, void* user);
    static sf_count_t ioWrite(const void* buffer, sf_count_t count, void* user);
    static sf_count_t ioTell(void* user);

    const unsigned char* data_;
    sf_count_t size_;
    sf_count_t position_ = 0;
    SF_INFO info_ {};
    SNDFILE* file_ = nullptr;
};

} // namespace qxbass
