#include "audio/music_state.h"

MusicState musicState;

void MusicSyncSlot::clear()
{
    triggerTime.store(0, std::memory_order_relaxed);
    instrument.store(0, std::memory_order_relaxed);
    note.store(0, std::memory_order_relaxed);
    volume.store(0, std::memory_order_relaxed);
}
