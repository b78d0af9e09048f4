/*
 * Ties the music state to the demo session and stops its music when the state is destroyed.
 */
#include "audio/music_state.h"

#include "audio/music_playback.h"

MusicState::~MusicState()
{
    // Only a loaded channel needs the stop sequence.
    if (channel != 0)
        runMusicStopSequence(*this);
}

MusicState& currentMusicState()
{
    return DemoSession::activeState<MusicState>();
}

void MusicSyncSlot::clear()
{
    triggerTime.store(0, std::memory_order_relaxed);
    instrument.store(0, std::memory_order_relaxed);
    note.store(0, std::memory_order_relaxed);
    volume.store(0, std::memory_order_relaxed);
}
