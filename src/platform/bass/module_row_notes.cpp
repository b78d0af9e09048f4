/*
 * A pattern row is turned into note events: for each channel the note and instrument cells are
 * read, the last instrument per channel is remembered for notes without one, and the volume comes
 * from the volume column, from a C effect in formats where it sets volume, from a ProTracker
 * sample's default read from the file, or is 64. The constructor picks those rules from the
 * module's type metadata; reset resizes the per-channel memory to zeros.
 */
#include "platform/bass/module_row_notes.h"

#include <algorithm>
#include <cstring>

namespace qxbass {

namespace {

constexpr int kFullVolume = 64;
constexpr int kFirstNote = 1;   // libopenmpt's C-0
constexpr int kLastNote = 120;  // libopenmpt's B-9

// libopenmpt's string is copied and then freed; null becomes an empty string.
std::string metadata(openmpt_module* module, const char* key)
{
    const char* text = openmpt_module_get_metadata(module, key);
    std::string value = text != nullptr ? text : "";
    openmpt_free_string(text);
    return value;
}

bool isProtrackerTag(const unsigned char* tag)
{
    static const char* const kTags[] = {"M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN"};
    for (const char* known : kTags)
        if (std::memcmp(tag, known, 4) == 0)
            return true;
    // Also accepts two digits then "CH", such as "12CH".
    return tag[2] == 'C' && tag[3] == 'H' && tag[0] >= '0' && tag[0] <= '9' && tag[1] >= '0' && tag[1] <= '9';
}

// Sample default volumes of a 31-sample ProTracker module, indexed by sample number.
std::vector<int> protrackerVolumes(const unsigned char* data, std::size_t size)
{
    // 1080 is where a 31-sample ProTracker file holds its four-byte tag.
    constexpr std::size_t kTagOffset = 1080;
    if (data == nullptr || size < kTagOffset + 4 || !isProtrackerTag(data + kTagOffset))
        return {};
    // Index 0 is unused, so instruments 1 to 31 index directly; size 32 matches the bound check in
    // rowVolume.
    std::vector<int> volumes(32, kFullVolume);
    for (std::size_t sample = 1; sample <= 31; ++sample)
        volumes[sample] = std::min<int>(data[20 + (sample - 1) * 30 + 25], kFullVolume);
    return volumes;
}

} // namespace

ModuleRowNotes::ModuleRowNotes(openmpt_module* module, const unsigned char* data, std::size_t size)
    : module_(module)
{
    const std::string type = metadata(module, "type");
    // In these formats effect C sets the channel volume, so rowVolume reads its parameter.
    effectCSetsVolume_ = type == "mod" || type == "xm" || type == "mtm" || type == "stk" || type == "m15";
    if (type == "mod")
        defaultVolumes_ = protrackerVolumes(data, size);
    reset();
}

void ModuleRowNotes::reset()
{
    const int channels = std::max(0, openmpt_module_get_num_channels(module_));
    lastInstrument_.assign(static_cast<std::size_t>(channels), 0);
}

std::string ModuleRowNotes::formatted(int pattern, int row, int channel, int command)
{
    const char* text = openmpt_module_format_pattern_row_channel_command(module_, pattern, row, channel, command);
    std::string value = text != nullptr ? text : "";
    openmpt_free_string(text);
    return value;
}

int ModuleRowNotes::rowVolume(int pattern, int row, int channel, int instrument)
{
    // A volume-column command formatted as "v" sets the volume; its value is clamped to 64.
    if (formatted(pattern, row, channel, OPENMPT_MODULE_COMMAND_VOLUMEEFFECT) == "v")
        return std::min<int>(openmpt_module_get_pattern_row_channel_command(module_, pattern, row, channel, OPENMPT_MODULE_COMMAND_VOLUME), kFullVolume);
    if (effectCSetsVolume_ && formatted(pattern, row, channel, OPENMPT_MODULE_COMMAND_EFFECT) == "C")
        return std::min<int>(openmpt_module_get_pattern_row_channel_command(module_, pattern, row, channel, OPENMPT_MODULE_COMMAND_PARAMETER), kFullVolume);
    // The defaults exist only for ProTracker modules; otherwise the list is empty and 64 is used.
    if (instrument > 0 && static_cast<std::size_t>(instrument) < defaultVolumes_.size())
        return defaultVolumes_[static_cast<std::size_t>(instrument)];
    return kFullVolume;
}

void ModuleRowNotes::scan(int pattern, int row, std::size_t frame, std::vector<NoteEvent>& events)
{
    for (std::size_t channel = 0; channel < lastInstrument_.size(); ++channel) {
        const int ch = static_cast<int>(channel);
        const int note = openmpt_module_get_pattern_row_channel_command(module_, pattern, row, ch, OPENMPT_MODULE_COMMAND_NOTE);
        const int instrument = openmpt_module_get_pattern_row_channel_command(module_, pattern, row, ch, OPENMPT_MODULE_COMMAND_INSTRUMENT);
        // Instrument 0 is an empty cell, so the channel keeps its previous instrument.
        if (instrument != 0)
            lastInstrument_[channel] = instrument;
        // Cells outside 1 to 120, such as empty ones, are skipped, as is a channel with no
        // instrument yet.
        if (note < kFirstNote || note > kLastNote || lastInstrument_[channel] == 0)
            continue;
        const int played = lastInstrument_[channel];
        // Notes are rebased so C-0 is 0: libopenmpt's 49 becomes 48.
        events.push_back({frame, played, note - kFirstNote, rowVolume(pattern, row, ch, played)});
    }
}

} // namespace qxbass
