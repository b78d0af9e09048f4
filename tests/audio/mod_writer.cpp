/*
 * Builds ProTracker "M.K." module bytes in memory from a ModSong, and supplies the standard test
 * song together with the notes a player should report for it. buildMod sizes the file from the
 * highest pattern index in the orders. It fills the 1084-byte header with the title, 31 sample
 * records, the order table and the tag, writes each cell into its pattern and appends the sample
 * data last. standardTestSong builds its note periods with protrackerPeriod, and standardTestNotes
 * lists what those cells should sound like.
 */
#include "audio/mod_writer.h"

#include <algorithm>

namespace qxtest {

namespace {

// Three octaves of twelve periods each, starting at 856 for semitone 0.
constexpr int kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// Stores a 16-bit value high byte first at out[at] and out[at + 1], which must both exist.
void putWord(std::vector<std::uint8_t>& out, std::size_t at, int value)
{
    out[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

int protrackerPeriod(int semitone)
{
    // Out-of-range semitones clamp, so -5 gives 856 and 40 gives 113.
    return kPeriods[std::clamp(semitone, 0, 35)];
}

std::vector<std::uint8_t> buildMod(const ModSong& song)
{
    // Orders {0, 2} make three patterns, even though pattern 1 is never played.
    int patternCount = 0;
    for (int p : song.orders)
        patternCount = std::max(patternCount, p + 1);
    const std::size_t headerSize = 1084;
    // 64 rows of 4 channels of 4-byte cells is 1024 bytes per pattern.
    const std::size_t patternSize = 64 * 4 * 4;
    std::vector<std::uint8_t> out(headerSize + patternSize * static_cast<std::size_t>(patternCount), 0);

    const char title[] = "qx test song";
    std::copy(title, title + sizeof(title) - 1, out.begin());
    for (std::size_t i = 0; i < 31; ++i) {
        // Each record is 30 bytes from offset 20: length in words at +22, volume at +25, repeat
        // start at +26 and repeat length at +28. Unused records get only a repeat length of 1.
        const std::size_t at = 20 + i * 30;
        if (i >= song.samples.size()) {
            putWord(out, at + 28, 1);
            continue;
        }
        const ModSample& s = song.samples[i];
        const int words = static_cast<int>(s.data.size() / 2);
        putWord(out, at + 22, words);
        out[at + 25] = static_cast<std::uint8_t>(s.volume);
        putWord(out, at + 26, 0);
        // A looping sample repeats over its whole length, while a non-looping one gets a repeat
        // length of one word.
        putWord(out, at + 28, s.loop ? words : 1);
    }
    out[950] = static_cast<std::uint8_t>(song.orders.size());
    out[951] = 127;
    // Only the first 128 orders fit in the table, though byte 950 still holds the full count cast
    // to a byte.
    for (std::size_t i = 0; i < song.orders.size() && i < 128; ++i)
        out[952 + i] = static_cast<std::uint8_t>(song.orders[i]);
    out[1080] = 'M';
    out[1081] = '.';
    out[1082] = 'K';
    out[1083] = '.';

    for (const ModCell& c : song.cells) {
        // Pattern 0, row 4, channel 1 lands at 1084 + 64 + 4 = 1152.
        const std::size_t at = headerSize + patternSize * static_cast<std::size_t>(c.pattern)
            + static_cast<std::size_t>(c.row * 16 + c.channel * 4);
        // Sample 2, period 453 (0x1C5), effect 0xC and param 0x20 give the bytes 0x01 0xC5 0x2C
        // 0x20.
        out[at] = static_cast<std::uint8_t>((c.sample & 0xF0) | ((c.period >> 8) & 0x0F));
        out[at + 1] = static_cast<std::uint8_t>(c.period & 0xFF);
        out[at + 2] = static_cast<std::uint8_t>(((c.sample & 0x0F) << 4) | (c.effect & 0x0F));
        out[at + 3] = static_cast<std::uint8_t>(c.param);
    }
    // Sample bytes follow the last pattern in sample order, matching the word lengths written into
    // the records.
    for (const ModSample& s : song.samples)
        for (std::int8_t v : s.data)
            out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

ModSong standardTestSong()
{
    ModSong song;
    ModSample square;
    square.volume = 48;
    // Sixteen bytes at 100 then sixteen at -100 make a 32-byte (16-word) square wave.
    for (int i = 0; i < 32; ++i)
        square.data.push_back(static_cast<std::int8_t>(i < 16 ? 100 : -100));
    ModSample saw;
    saw.volume = 64;
    // The ramp runs from -128 to 120 in steps of 8.
    for (int i = 0; i < 32; ++i)
        saw.data.push_back(static_cast<std::int8_t>(i * 8 - 128));
    song.samples = {square, saw};
    song.orders = {0};
    song.cells = {
        {0, 0, 3, 0, 0, 0xF, 0x03},                        // speed 3
        {0, 0, 0, 1, protrackerPeriod(12), 0, 0},          // instrument 1, default volume
        {0, 4, 1, 2, protrackerPeriod(16), 0xC, 0x20},     // instrument 2, volume 32
        {0, 8, 0, 0, protrackerPeriod(19), 0, 0},          // note only: instrument 1 again
        {0, 12, 2, 1, protrackerPeriod(21), 0xC, 0x10},    // instrument 1, volume 16
        {0, 16, 3, 2, protrackerPeriod(24), 0, 0},         // instrument 2, default volume
        {0, 20, 1, 2, 0, 0xC, 0x30},                       // instrument without a note: no sync
        {0, 31, 0, 0, 0, 0xD, 0x00},                       // pattern break: the song ends
    };
    return song;
}

std::vector<ExpectedNote> standardTestNotes()
{
    // Each entry is row, instrument, semitone and volume. Row 8 has no sample number, so
    // instrument 1 and its default 48 carry over, while rows 0 and 16 use default volumes 48 and
    // 64.
    return {
        {0, 1, 12, 48},
        {4, 2, 16, 32},
        {8, 1, 19, 48},
        {12, 1, 21, 16},
        {16, 2, 24, 64},
    };
}

} // namespace qxtest
