/*
 * A caller-owned byte block is read as a libsndfile virtual file: the static I/O callbacks receive
 * the object as their user pointer and move position_ over data_ and size_. open builds the object
 * first so that pointer is valid during sf_open_virtual, then rejects headers whose channel count
 * or rate is out of range. Writes are refused, and the destructor closes the SNDFILE.
 */
#include "platform/bass/memory_sound_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qxbass {

namespace {
// Rates and channel counts beyond these are treated as damaged headers.
constexpr int kMaxRate = 768000;
constexpr int kMaxChannels = 64;
}

MemorySoundFile::MemorySoundFile(const void* data, std::size_t size)
    : data_(static_cast<const unsigned char*>(data)), size_(static_cast<sf_count_t>(size))
{
}

MemorySoundFile::~MemorySoundFile()
{
    if (file_ != nullptr)
        sf_close(file_);
}

std::unique_ptr<MemorySoundFile> MemorySoundFile::open(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<MemorySoundFile> file(new MemorySoundFile(data, size));
    SF_VIRTUAL_IO io {&ioLength, &ioSeek, &ioRead, &ioWrite, &ioTell};
    file->file_ = sf_open_virtual(&io, SFM_READ, &file->info_, file.get());
    // On failure the object is destroyed with file_ still null, so nothing is closed.
    if (file->file_ == nullptr)
        return nullptr;
    const SF_INFO& info = file->info_;
    // Returning null here destroys the object, whose destructor closes the opened file.
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1 || info.samplerate > kMaxRate)
        return nullptr;
    return file;
}

std::size_t MemorySoundFile::readFrames(float* out, std::size_t frames)
{
    const sf_count_t got = sf_readf_float(file_, out, static_cast<sf_count_t>(frames));
    // libsndfile's zero or negative counts both become 0 frames.
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool MemorySoundFile::seekFrame(sf_count_t frame)
{
    return sf_seek(file_, frame, SEEK_SET) >= 0;
}

sf_count_t MemorySoundFile::ioLength(void* user)
{
    return static_cast<MemorySoundFile*>(user)->size_;
}

sf_count_t MemorySoundFile::ioSeek(sf_count_t offset, int whence, void* user)
{
    auto* self = static_cast<MemorySoundFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = self->position_;
    else if (whence == SEEK_END)
        base = self->size_;
    const sf_count_t target = base + offset;
    // A negative target fails; one past the end is clamped to size_, e.g. size 100 with SEEK_END
    // offset 10 gives 100, where reads return 0.
    if (target < 0)
        return -1;
    self->position_ = std::min(target, self->size_);
    return self->position_;
}

sf_count_t MemorySoundFile::ioRead(void* buffer, sf_count_t count, void* user)
{
    auto* self = static_cast<MemorySoundFile*>(user);
    if (count <= 0)
        return 0;
    // The read is bounded by the bytes left after the cursor.
    const sf_count_t n = std::min(count, self->size_ - self->position_);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, self->data_ + self->position_, static_cast<std::size_t>(n));
    self->position_ += n;
    return n;
}

sf_count_t MemorySoundFile::ioWrite(const void*, sf_count_t, void*)
{
    // Zero bytes written, as the file is only opened with SFM_READ.
    return 0;
}

sf_count_t MemorySoundFile::ioTell(void* user)
{
    return static_cast<MemorySoundFile*>(user)->position_;
}

} // namespace qxbass
