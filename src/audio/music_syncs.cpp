#include "audio/music_syncs.h"

#include "audio/music_clock.h"
#include "audio/music_state.h"
#include "platform/bass/bass.h"
#include "log/log_sink.h"

#include <cstdint>

namespace {

constexpr QWORD kEveryNote = 0xFFFF0000u;

// Runs on the audio thread: one relaxed store per field, time first. The
// slot belongs to the music state of the demo whose channel this is; the
// state frees the channel, and so its syncs, before it goes.
void onInstrumentNote(HSYNC, DWORD, DWORD data, void* user)
{
    MusicSyncSlot& slot = *static_cast<MusicSyncSlot*>(user);
    // 0 means "never triggered", so a note at clock time 0 is stamped 1.
    const std::uint32_t now = musicTimeGetTime();
    slot.triggerTime.store(now != 0 ? now : 1, std::memory_order_relaxed);
    slot.note.store(static_cast<std::int32_t>(data & 0xFFFF), std::memory_order_relaxed);
    slot.volume.store(static_cast<std::int32_t>(data >> 16), std::memory_order_relaxed);
}

// The highest-index slot bound to `instrument`, or -1.
int findSlot(const MusicState& musicState, int instrument)
{
    for (int i = musicState.syncCount - 1; i >= 0; --i)
        if (musicState.syncSlots[static_cast<std::size_t>(i)].instrument.load(std::memory_order_relaxed) == instrument)
            return i;
    return -1;
}

} // namespace

void musicSyncChannel(int instrument)
{
    MusicState& musicState = currentMusicState();
    if (musicState.channel == 0) {
        logToSink("musicSyncChannel - cannot bind channel on non-started music.");
        return;
    }
    if (findSlot(musicState, instrument) >= 0)
        return;
    if (musicState.syncCount >= kMusicSyncSlots) {
        logToSink("musicSyncChannel - all 128 sync slots are in use; instrument not bound.");
        return;
    }
    const int index = musicState.syncCount;
    // The slot is filled before the sync exists, so a note heard at once
    // cannot be overwritten by the fill.
    MusicSyncSlot& slot = musicState.syncSlots[static_cast<std::size_t>(index)];
    slot.clear();
    slot.instrument.store(instrument, std::memory_order_relaxed);
    ++musicState.syncCount;
    const QWORD param = kEveryNote | (static_cast<QWORD>(instrument) & 0xFFFF);
    BASS_ChannelSetSync(musicState.channel, BASS_SYNC_MUSICINST, param, &onInstrumentNote, &slot);
}

int musicChannelGetinfo(const int& instrument, float& elapsed, float& note, float& volume)
{
    const MusicState& musicState = currentMusicState();
    const int index = findSlot(musicState, instrument);
    if (index < 0) {
        logToSink("musicChannelGetElapsedTime - cannot find sync channel (missing musicSyncChannel in init?).");
        return 0;
    }
    const MusicSyncSlot& slot = musicState.syncSlots[static_cast<std::size_t>(index)];
    const std::uint32_t triggered = slot.triggerTime.load(std::memory_order_relaxed);
    if (triggered == 0)
        return 0;
    const std::uint32_t since = musicTimeGetTime() - triggered;
    elapsed = static_cast<float>(since) / 1000.0f;
    note = static_cast<float>(slot.note.load(std::memory_order_relaxed));
    volume = static_cast<float>(slot.volume.load(std::memory_order_relaxed));
    return 1;
}
