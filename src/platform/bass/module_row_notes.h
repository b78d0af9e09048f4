#pragma once

// Finds the notes a tracker-module row starts: which instrument, which note
// and at which volume, as instrument syncs report them.

#include "platform/bass/decoder.h"

#include <libopenmpt/libopenmpt.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qxbass {

class ModuleRowNotes {
public:
    // `data` is the module file, read for the default sample volumes of
    // ProTracker modules.
    ModuleRowNotes(openmpt_module* module, const unsigned char* data, std::size_t size);

    // Appends the notes of `row` of `pattern`, stamped with `frame`.
    void scan(int pattern, int row, std::size_t frame, std::vector<NoteEvent>& events);

    // Forgets which instrument each channel last used (after a seek).
    void reset();

private:
    int rowVolume(int pattern, int row, int channel, int instrument);
    std::string formatted(int pattern, int row, int channel, int command);

    openmpt_module* module_;
    bool effectCSetsVolume_ = false;
    std::vector<int> defaultVolumes_; // by instrument number, empty when unknown
    std::vector<int> lastInstrument_; // by channel
};

} // namespace qxbass
