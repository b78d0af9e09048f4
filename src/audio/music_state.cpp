#include "audio/music_state.h"

#include "audio/music_playback.h"

MusicState::~MusicState()
{
    if (channel != 0)
        runMusicStopSequence(*this);
}

MusicState& currentMusicState()
{
    if (DemoSession* session = DemoSession::active())
        return session->state<MusicState>();
    static MusicState spare;
    return spare;
}

void MusicSyncSlot::clear()
{
    triggerTime.store(0, std::memory_order_relaxed);
    instrument.store(0, std::memory_order_relaxed);
    note.store(0, std::memory_order_relaxed);
    volume.store(0, std::memory_order_relaxed);
}
