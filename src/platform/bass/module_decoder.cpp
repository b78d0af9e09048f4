/*
 * A libopenmpt module is wrapped as a Decoder. open sets it to play once and stop at the end;
 * decode renders 128-frame chunks at kMixRate and, after each full chunk, asks for the current
 * order and row, handing each new row to ModuleRowNotes with the chunk's start offset as the event
 * frame. seekSeconds moves the play position and forgets the last row, so the row found at the new
 * position is reported again.
 */
#include "platform/bass/module_decoder.h"

#include <algorithm>

namespace qxbass {

namespace {
// Rows are looked for after every chunk this long, which bounds how early
// a note's event can be stamped.
constexpr std::size_t kChunkFrames = 128;
}

ModuleDecoder::ModuleDecoder(openmpt_module* module, const unsigned char* data, std::size_t size)
    : module_(module), rowNotes_(module, data, size), length_(openmpt_module_get_duration_seconds(module))
{
}

ModuleDecoder::~ModuleDecoder()
{
    openmpt_module_destroy(module_);
}

std::unique_ptr<ModuleDecoder> ModuleDecoder::open(const void* data, std::size_t size, int rampingStrength)
{
    if (data == nullptr || size == 0)
        return nullptr;
    // The control list ends with a null pair.
    const openmpt_module_initial_ctl ctls[] = {{"play.at_end", "stop"}, {nullptr, nullptr}};
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
        openmpt_error_func_ignore, nullptr, &error, nullptr, ctls);
    if (module == nullptr)
        return nullptr;
    // A repeat count of 0 plays the song once.
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, rampingStrength);
    return std::unique_ptr<ModuleDecoder>(new ModuleDecoder(module, static_cast<const unsigned char*>(data), size));
}

std::size_t ModuleDecoder::decode(float* out, std::size_t frames, std::vector<NoteEvent>& events)
{
    std::size_t written = 0;
    while (written < frames) {
        // A 1024-frame request is rendered as eight 128-frame chunks; the last may be smaller.
        const std::size_t want = std::min(kChunkFrames, frames - written);
        const std::size_t got = openmpt_module_read_interleaved_float_stereo(module_, kMixRate, want, out + written * 2);
        if (got == 0)
            break;
        // A short read is the song's end, after which libopenmpt reports
        // the start position again: no row starts there.
        if (got < want) {
            written += got;
            break;
        }
        const int order = openmpt_module_get_current_order(module_);
        const int row = openmpt_module_get_current_row(module_);
        // Only a change of order or row is scanned, so a row spanning many chunks yields its notes
        // once.
        if (order != lastOrder_ || row != lastRow_) {
            lastOrder_ = order;
            lastRow_ = row;
            rowNotes_.scan(openmpt_module_get_current_pattern(module_), row, written, events);
        }
        written += got;
    }
    return written;
}

bool ModuleDecoder::seekSeconds(double seconds)
{
    // The negated test also rejects NaN.
    if (!(seconds >= 0.0) || seconds > length_)
        return false;
    openmpt_module_set_position_seconds(module_, seconds);
    lastOrder_ = -1;
    lastRow_ = -1;
    rowNotes_.reset();
    return true;
}

double ModuleDecoder::lengthSeconds() const
{
    return length_;
}

unsigned ModuleDecoder::nativeRate() const
{
    return kMixRate;
}

unsigned ModuleDecoder::nativeChannels() const
{
    return kMixChannels;
}

} // namespace qxbass
