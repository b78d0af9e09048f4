// Instrument syncs: which notes fire them, with what data, and when.

#include "audio/mod_writer.h"
#include "bass/bass_session.h"

#include <vector>

namespace {

// One callback record: the channel, the note taken from the low 16 bits of the sync data, the
// volume from the high 16 bits, and the time.
struct Fired {
    DWORD channel;
    int note;
    int volume;
    double heardAt; // seconds, the channel position when the callback ran
};

void CALLBACK_record(HSYNC, DWORD channel, DWORD data, void* user)
{
    // The position is read inside the callback, so it gives the heard time when the sync fired.
    const double at = BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel));
    static_cast<std::vector<Fired>*>(user)->push_back(
        {channel, static_cast<int>(data & 0xFFFF), static_cast<int>(data >> 16), at});
}

// ProTracker C-1 (period 856) is note 48 in the library's numbering (0 = C-0).
constexpr int kC1 = 48;

// The session member is built with offline = true before SetUp runs; SetUp checks it, then loads
// the standard song with ramping.
class BassSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready);
        bytes = qxtest::buildMod(qxtest::standardTestSong());
        music = BASS_MusicLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), BASS_MUSIC_RAMP, 0);
        ASSERT_NE(music, 0u);
    }

    // Builds the expected firings for one instrument, in the order standardTestNotes lists them:
    // note kC1 + semitone, and time = row * row seconds (row 4 gives 0.24 s).
    std::vector<Fired> expectedFor(int instrument) const
    {
        std::vector<Fired> out;
        for (const auto& n : qxtest::standardTestNotes())
            if (n.instrument == instrument)
                out.push_back({music, kC1 + n.semitone, n.volume, n.row * qxtest::kStandardRowSeconds});
        return out;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    BassSession session {true};
    std::vector<std::uint8_t> bytes;
    HMUSIC music = 0;
};

// ASSERT_EQ on the sizes returns only from this helper, so the element checks never index past the
// end.
void expectSame(const std::vector<Fired>& fired, const std::vector<Fired>& expected)
{
    ASSERT_EQ(fired.size(), expected.size());
    for (std::size_t i = 0; i < fired.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fired[i].channel, expected[i].channel);
        EXPECT_EQ(fired[i].note, expected[i].note);
        EXPECT_EQ(fired[i].volume, expected[i].volume);
        // Heard within one mixing block (512 frames) after the row starts.
        EXPECT_GE(fired[i].heardAt, expected[i].heardAt - 0.005);
        // The 512-frame block is 512 / 44100 ≈ 0.0116 s, which the 0.02 s upper bound covers.
        EXPECT_LE(fired[i].heardAt, expected[i].heardAt + 0.02);
    }
}

} // namespace

TEST_F(BassSync, EachBoundInstrumentFiresOnItsRowsWithNoteAndVolume)
{
    std::vector<Fired> first, second;
    // 0xFFFF in the high word means every note of instrument 1; each sync gets its own vector.
    ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 0xFFFF0000u | 1u, &CALLBACK_record, &first), 0u);
    ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 0xFFFF0000u | 2u, &CALLBACK_record, &second), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
    // 2 s covers the whole 1.92 s song.
    BassSession::render(2.0);
    expectSame(first, expectedFor(1));
    expectSame(second, expectedFor(2));
}

TEST_F(BassSync, NoteFilterSelectsOneNote)
{
    std::vector<Fired> fired;
    // The high word kC1 + 19 = 67 restricts the sync to that one note of instrument 1.
    const QWORD param = (static_cast<QWORD>(kC1 + 19) << 16) | 1u;
    ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, param, &CALLBACK_record, &fired), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
    BassSession::render(2.0);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].note, kC1 + 19);
}

TEST_F(BassSync, FiresWhenHeardNotWhenDecodedAhead)
{
    std::vector<Fired> fired;
    ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 0xFFFF0000u | 2u, &CALLBACK_record, &fired), 0u);
    // Decode half a second ahead: instrument 2's row 4 (0.24 s) is decoded.
    ASSERT_TRUE(BASS_ChannelPreBuf(music, static_cast<DWORD>(BASS_ChannelSeconds2Bytes(music, 0.5))));
    ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
    // Nothing is heard yet, so no sync fires even though 0.5 s has been decoded.
    EXPECT_TRUE(fired.empty());
    BassSession::render(0.2);
    // 0.2 s heard is still before the row 4 note at 0.24 s.
    EXPECT_TRUE(fired.empty());
    BassSession::render(0.1);
    // After 0.3 s in total, the row 4 note fires exactly once.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0].heardAt, 0.24, 0.02);
}

TEST_F(BassSync, SeekingDropsNotesDecodedAheadAndPlaysFromTheNewRow)
{
    std::vector<Fired> fired;
    ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 0xFFFF0000u | 1u, &CALLBACK_record, &fired), 0u);
    ASSERT_TRUE(BASS_ChannelPreBuf(music));
    ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
    // Row 0 is decoded but not heard yet; jump to row 10 (0.6 s).
    ASSERT_TRUE(BASS_ChannelSetPosition(music, BASS_ChannelSeconds2Bytes(music, 0.6)));
    BassSession::render(0.3);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].note, kC1 + 21); // row 12
    // Row 12 times 0.06 s per row is 0.72 s.
    EXPECT_NEAR(fired[0].heardAt, 0.72, 0.02);
}

TEST_F(BassSync, TheSongsEndStartsNoRow)
{
    // Without the pattern break the song runs 64 rows, 169344 frames: a whole
    // number of decoding chunks, so the last chunk ends exactly at the end.
    qxtest::ModSong song = qxtest::standardTestSong();
    // Drops the final cell, the pattern break, so all 64 rows play: 169344 / 64 = 2646 frames, or
    // 0.06 s, per row, 3.84 s in all.
    song.cells.pop_back();
    const auto longer = qxtest::buildMod(song);
    const HMUSIC full = BASS_MusicLoad(TRUE, longer.data(), 0, static_cast<DWORD>(longer.size()), BASS_MUSIC_RAMP, 0);
    ASSERT_NE(full, 0u);
    std::vector<Fired> fired;
    ASSERT_NE(BASS_ChannelSetSync(full, BASS_SYNC_MUSICINST, 0xFFFF0000u | 1u, &CALLBACK_record, &fired), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(full, FALSE));
    // 4.0 s covers the 3.84 s song.
    BassSession::render(4.0);
    EXPECT_EQ(BASS_ChannelIsActive(full), BASS_ACTIVE_STOPPED);
    // The count matches the notes of the standard song, so the end of the song adds no extra
    // firing.
    EXPECT_EQ(fired.size(), expectedFor(1).size());
}

TEST_F(BassSync, SyncTypesOtherThanInstrumentAreRefused)
{
    std::vector<Fired> fired;
    // Sync type 2 is refused with BASS_ERROR_ILLTYPE.
    EXPECT_EQ(BASS_ChannelSetSync(music, 2, 0, &CALLBACK_record, &fired), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    // music + 1000 is not a loaded channel, so the call fails with BASS_ERROR_HANDLE.
    EXPECT_EQ(BASS_ChannelSetSync(music + 1000, BASS_SYNC_MUSICINST, 1, &CALLBACK_record, &fired), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}
