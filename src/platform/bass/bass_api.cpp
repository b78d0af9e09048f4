// The audio calls, each a thin layer over BassSystem that checks its
// arguments and records the error code the library documents.

#include "platform/bass/bass.h"
#include "platform/bass/bass_system.h"
#include "platform/bass/fft_analyzer.h"
#include "platform/bass/file_bytes.h"
#include "platform/bass/module_decoder.h"
#include "platform/bass/stream_decoder.h"

#include <cmath>
#include <mutex>

using qxbass::BassSystem;
using qxbass::Channel;

namespace {

thread_local int lastError = BASS_OK;

constexpr QWORD kInvalidPosition = static_cast<QWORD>(-1);
constexpr DWORD kBytesPerSample = 2;

using Lock = std::lock_guard<std::recursive_mutex>;

BOOL fail(int code)
{
    lastError = code;
    return FALSE;
}

BOOL succeed()
{
    lastError = BASS_OK;
    return TRUE;
}

// The channel `handle` names, or null with BASS_ERROR_HANDLE recorded.
Channel* channelOrFail(DWORD handle)
{
    Channel* channel = BassSystem::instance().find(handle);
    if (channel == nullptr)
        lastError = BASS_ERROR_HANDLE;
    return channel;
}

QWORD bytesPerSecond(const Channel& channel)
{
    return static_cast<QWORD>(channel.nativeRate()) * channel.nativeChannels() * kBytesPerSample;
}

QWORD secondsToBytes(const Channel& channel, double seconds)
{
    const QWORD frameBytes = static_cast<QWORD>(channel.nativeChannels()) * kBytesPerSample;
    const auto frames = static_cast<QWORD>(std::floor(seconds * channel.nativeRate()));
    return frames * frameBytes;
}

double bytesToSeconds(const Channel& channel, QWORD bytes)
{
    return static_cast<double>(bytes) / static_cast<double>(bytesPerSecond(channel));
}

// Creates a channel from `mem` bytes or a file path with `open`.
template <typename Open>
DWORD createChannel(bool isMusic, BOOL mem, const void* file, QWORD offset, QWORD length, Open open)
{
    BassSystem& system = BassSystem::instance();
    if (!system.initialised())
        return fail(BASS_ERROR_INIT);
    if (file == nullptr)
        return fail(BASS_ERROR_ILLPARAM);
    std::vector<unsigned char> fileBytes;
    const unsigned char* data = static_cast<const unsigned char*>(file);
    std::size_t size = static_cast<std::size_t>(length);
    if (mem) {
        if (length == 0)
            return fail(BASS_ERROR_ILLPARAM);
        data += offset;
    } else {
        if (!qxbass::readFileBytes(static_cast<const char*>(file), offset, length, fileBytes))
            return fail(BASS_ERROR_FILEOPEN);
        data = fileBytes.data();
        size = fileBytes.size();
    }
    auto decoder = open(data, size, std::move(fileBytes));
    if (!decoder)
        return fail(BASS_ERROR_FILEFORM);
    lastError = BASS_OK;
    return system.addChannel(isMusic, std::move(decoder));
}

BOOL freeChannel(DWORD handle, bool isMusic)
{
    std::unique_ptr<Channel> removed;
    {
        Lock lock(BassSystem::instance().mutex());
        Channel* channel = channelOrFail(handle);
        if (channel == nullptr || channel->isMusic() != isMusic)
            return fail(BASS_ERROR_HANDLE);
        removed = BassSystem::instance().remove(handle);
    }
    return succeed();
}

int rampingStrength(DWORD flags)
{
    if (flags & BASS_MUSIC_RAMP)
        return -1;
    if (flags & BASS_MUSIC_RAMPS)
        return 2;
    return 0;
}

BOOL setOutputRunning(bool running)
{
    BassSystem& system = BassSystem::instance();
    Lock lock(system.mutex());
    if (!system.initialised())
        return fail(BASS_ERROR_INIT);
    system.setOutputRunning(running);
    return succeed();
}

// A channel's length or position (`seconds`) in bytes; only byte mode exists.
QWORD bytePosition(DWORD handle, DWORD mode, double (Channel::*seconds)() const)
{
    Lock lock(BassSystem::instance().mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return kInvalidPosition;
    if (mode != BASS_POS_BYTE) {
        lastError = BASS_ERROR_NOTAVAIL;
        return kInvalidPosition;
    }
    lastError = BASS_OK;
    return secondsToBytes(*channel, (channel->*seconds)());
}

} // namespace

BOOL BASS_Init(int device, DWORD, DWORD, HWND, const void*)
{
    BassSystem& system = BassSystem::instance();
    bool offline = false;
    {
        Lock lock(system.mutex());
        if (system.initialised())
            return fail(BASS_ERROR_ALREADY);
        if (device < -1)
            return fail(BASS_ERROR_DEVICE);
        offline = system.offline();
    }
    // The output is opened without the lock: its thread takes the lock to
    // mix, and SDL holds its own device lock while it does.
    std::unique_ptr<qxbass::AudioOutput> output;
    if (!offline) {
        if (device != 0)
            output = qxbass::openSdlOutput(device);
        if (!output)
            output = qxbass::openSilentOutput();
        if (!output)
            return fail(BASS_ERROR_DRIVER);
    }
    {
        Lock lock(system.mutex());
        if (!system.initialised()) {
            system.start(std::move(output));
            return succeed();
        }
    }
    output.reset();
    return fail(BASS_ERROR_ALREADY);
}

BOOL BASS_Free()
{
    BassSystem::Teardown teardown;
    {
        BassSystem& system = BassSystem::instance();
        Lock lock(system.mutex());
        if (!system.initialised())
            return fail(BASS_ERROR_INIT);
        teardown = system.stop();
    }
    teardown.output.reset();
    teardown.channels.clear();
    return succeed();
}

BOOL BASS_Stop()
{
    return setOutputRunning(false);
}

BOOL BASS_Start()
{
    return setOutputRunning(true);
}

int BASS_ErrorGetCode()
{
    return lastError;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD)
{
    Lock lock(BassSystem::instance().mutex());
    return createChannel(false, mem, file, offset, length,
        [](const unsigned char* data, std::size_t size, std::vector<unsigned char>&& owned) {
            return qxbass::StreamDecoder::open(data, size, std::move(owned));
        });
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD)
{
    Lock lock(BassSystem::instance().mutex());
    const int ramping = rampingStrength(flags);
    return createChannel(true, mem, file, offset, length,
        [ramping](const unsigned char* data, std::size_t size, std::vector<unsigned char>&&) {
            return qxbass::ModuleDecoder::open(data, size, ramping);
        });
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    return freeChannel(handle, false);
}

BOOL BASS_MusicFree(HMUSIC handle)
{
    return freeChannel(handle, true);
}

BOOL BASS_ChannelPreBuf(DWORD handle, DWORD length)
{
    Lock lock(BassSystem::instance().mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return FALSE;
    // Default: a tenth of a second, the length of the device's own buffer.
    const std::size_t frames = length == 0 ? qxbass::kMixRate / 10
                                           : static_cast<std::size_t>(bytesToSeconds(*channel, length) * qxbass::kMixRate);
    channel->preBuffer(frames);
    return succeed();
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    BassSystem& system = BassSystem::instance();
    Lock lock(system.mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return FALSE;
    if (!system.outputRunning())
        return fail(BASS_ERROR_START);
    channel->play(restart != FALSE);
    return succeed();
}

BOOL BASS_ChannelPause(DWORD handle)
{
    Lock lock(BassSystem::instance().mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return FALSE;
    channel->pause();
    return succeed();
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    Lock lock(BassSystem::instance().mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return BASS_ACTIVE_STOPPED;
    lastError = BASS_OK;
    switch (channel->state()) {
    case Channel::State::Playing:
        return BASS_ACTIVE_PLAYING;
    case Channel::State::Paused:
        return BASS_ACTIVE_PAUSED;
    case Channel::State::Stopped:
        break;
    }
    return BASS_ACTIVE_STOPPED;
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double seconds)
{
    Lock lock(BassSystem::instance().mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return kInvalidPosition;
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        lastError = BASS_ERROR_ILLPARAM;
        return kInvalidPosition;
    }
    lastError = BASS_OK;
    return secondsToBytes(*channel, seconds);
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD bytes)
{
    Lock lock(BassSystem::instance().mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return -1.0;
    lastError = BASS_OK;
    return bytesToSeconds(*channel, bytes);
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode)
{
    return bytePosition(handle, mode, &Channel::lengthSeconds);
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode)
{
    return bytePosition(handle, mode, &Channel::positionSeconds);
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode)
{
    Lock lock(BassSystem::instance().mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return FALSE;
    if (mode != BASS_POS_BYTE)
        return fail(BASS_ERROR_NOTAVAIL);
    if (!channel->seekSeconds(bytesToSeconds(*channel, pos)))
        return fail(BASS_ERROR_POSITION);
    return succeed();
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC proc, void* user)
{
    BassSystem& system = BassSystem::instance();
    Lock lock(system.mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return 0;
    if (type != BASS_SYNC_MUSICINST || !channel->isMusic())
        return fail(BASS_ERROR_ILLTYPE);
    if (proc == nullptr)
        return fail(BASS_ERROR_ILLPARAM);
    qxbass::SyncBinding binding;
    binding.handle = system.nextSyncHandle();
    binding.instrument = static_cast<int>(param & 0xFFFF);
    const auto note = static_cast<int>((param >> 16) & 0xFFFF);
    binding.note = note == 0xFFFF ? -1 : note;
    binding.proc = proc;
    binding.user = user;
    channel->addSync(binding);
    lastError = BASS_OK;
    return binding.handle;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length)
{
    constexpr DWORD kError = static_cast<DWORD>(-1);
    Lock lock(BassSystem::instance().mutex());
    Channel* channel = channelOrFail(handle);
    if (channel == nullptr)
        return kError;
    if (length != BASS_DATA_FFT2048) {
        lastError = BASS_ERROR_ILLPARAM;
        return kError;
    }
    if (buffer == nullptr) {
        lastError = BASS_ERROR_ILLPARAM;
        return kError;
    }
    static qxbass::FftAnalyzer analyzer;
    float samples[qxbass::FftAnalyzer::kSize];
    channel->history(samples);
    analyzer.magnitudes(samples, static_cast<float*>(buffer));
    lastError = BASS_OK;
    return static_cast<DWORD>(qxbass::FftAnalyzer::kSize * channel->nativeChannels() * kBytesPerSample);
}
