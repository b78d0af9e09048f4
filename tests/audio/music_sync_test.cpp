// musicSyncChannel and musicChannelGetinfo over the standard test module.

#include "audio/mod_writer.h"
#include "audio/music_playback.h"
#include "audio/music_state.h"
#include "audio/music_syncs.h"
#include "audio/music_test_env.h"

using MusicSyncs = MusicTest;

namespace {
// Sentinel showing the output arguments were left untouched.
constexpr float kUnchanged = -7.0f;
}

TEST_F(MusicSyncs, BoundInstrumentsReportTheirLastHeardNote)
{
    startMusic("song.mod");
    ASSERT_NE(currentMusicState().channel, 0u);
    musicSyncChannel(1);
    // A repeated bind for the same instrument does not take a second slot.
    musicSyncChannel(1); // bound once
    musicSyncChannel(2);
    EXPECT_EQ(currentMusicState().syncCount, 2);

    float elapsed = kUnchanged, note = kUnchanged, volume = kUnchanged;
    EXPECT_EQ(musicChannelGetinfo(1, elapsed, note, volume), 0); // nothing heard yet
    EXPECT_EQ(elapsed, kUnchanged);
    EXPECT_EQ(note, kUnchanged);
    EXPECT_EQ(volume, kUnchanged);

    // Rows 0 to 9 are heard at clock 1000: instrument 1 last played row 8,
    // instrument 2 row 4 (see standardTestNotes).
    setClock(1000);
    // At 0.06 s a row, 0.55 s reaches row 9 (9 × 0.06 = 0.54), so row 12 stays unheard. The syncs
    // stamp clock 1000, hence 0.75 at clock 1750.
    render(0.55);
    setClock(1750);
    ASSERT_EQ(musicChannelGetinfo(1, elapsed, note, volume), 1);
    EXPECT_FLOAT_EQ(elapsed, 0.75f);
    // Reported notes are 48 plus the semitone above C-1, so row 8's semitone 19 reads 67.
    EXPECT_EQ(note, 48.0f + 19.0f);
    EXPECT_EQ(volume, 48.0f);
    ASSERT_EQ(musicChannelGetinfo(2, elapsed, note, volume), 1);
    EXPECT_EQ(note, 48.0f + 16.0f);
    EXPECT_EQ(volume, 32.0f);
    EXPECT_TRUE(logged.empty());

    // Row 12 plays instrument 1 at volume 16.
    setClock(2000);
    // The extra 0.2 s brings playback to 0.75 s, past row 12 at 0.72 s, and clock 2000 stamps it,
    // giving 0.5 s at 2500.
    render(0.2);
    setClock(2500);
    ASSERT_EQ(musicChannelGetinfo(1, elapsed, note, volume), 1);
    EXPECT_FLOAT_EQ(elapsed, 0.5f);
    EXPECT_EQ(note, 48.0f + 21.0f);
    EXPECT_EQ(volume, 16.0f);
}

TEST_F(MusicSyncs, MisuseIsReportedAndChangesNothing)
{
    // Without startMusic there is nothing to bind to: both calls log a line and change nothing.
    musicSyncChannel(1);
    EXPECT_EQ(currentMusicState().syncCount, 0);
    float elapsed = kUnchanged, note = kUnchanged, volume = kUnchanged;
    EXPECT_EQ(musicChannelGetinfo(1, elapsed, note, volume), 0);
    EXPECT_EQ(elapsed, kUnchanged);
    EXPECT_EQ(logged, (std::vector<std::string> {
                          "musicSyncChannel - cannot bind channel on non-started music.",
                          "musicChannelGetElapsedTime - cannot find sync channel (missing musicSyncChannel in init?).",
                      }));
}

TEST_F(MusicSyncs, The129thSlotIsRefusedWithALogLine)
{
    startMusic("song.mod");
    ASSERT_NE(currentMusicState().channel, 0u);
    // Instruments 1 to 128 fill every slot without a log line.
    for (int instrument = 1; instrument <= kMusicSyncSlots; ++instrument)
        musicSyncChannel(instrument);
    ASSERT_EQ(currentMusicState().syncCount, kMusicSyncSlots);
    EXPECT_TRUE(logged.empty());

    musicSyncChannel(kMusicSyncSlots); // already bound: quietly nothing
    musicSyncChannel(kMusicSyncSlots + 1);
    EXPECT_EQ(currentMusicState().syncCount, kMusicSyncSlots);
    EXPECT_EQ(logged, std::vector<std::string> {"musicSyncChannel - all 128 sync slots are in use; instrument not bound."});
    // The last slot holds instrument 128, the last one bound before the refusal.
    EXPECT_EQ(currentMusicState().syncSlots[kMusicSyncSlots - 1].instrument.load(), kMusicSyncSlots);

    // The bound syncs still work.
    setClock(300);
    // 0.1 s covers rows 0 and 1, so instrument 1 reports row 0's semitone 12.
    render(0.1);
    float elapsed = 0, note = 0, volume = 0;
    EXPECT_EQ(musicChannelGetinfo(1, elapsed, note, volume), 1);
    EXPECT_EQ(note, 48.0f + 12.0f);
}
