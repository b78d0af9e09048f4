#pragma once

// Tracker modules rendered by libopenmpt at the mix rate, reporting the
// notes each row starts.

#include "platform/bass/decoder.h"
#include "platform/bass/module_row_notes.h"

#include <libopenmpt/libopenmpt.h>

#include <memory>

namespace qxbass {

class ModuleDecoder : public Decoder {
public:
    // Null when libopenmpt does not read the bytes. `rampingStrength` is
    // libopenmpt's volume-ramping parameter (0 off, -1 its default).
    static std::unique_ptr<ModuleDecoder> open(const void* data, std::size_t size, int rampingStrength);
    ~ModuleDecoder() override;

    std::size_t decode(float* out, std::size_t frames, std::vector<NoteEvent>& events) override;
    bool seekSeconds(double seconds) override;
    double lengthSeconds() const override;
    unsigned nativeRate() const override;
    unsigned nativeChannels() const override;

private:
    ModuleDecoder(openmpt_module* module, const unsigned char* data, std::size_t size);

    openmpt_module* module_;
    ModuleRowNotes rowNotes_;
    double length_;
    int lastOrder_ = -1;
    int lastRow_ = -1;
};

} // namespace qxbass
