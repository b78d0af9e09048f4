/*
 * Compresses a buffer as raw LZMA1, using a preset's settings, a dictionary sized to the content
 * and the pack's lc, lp and pb. It then writes the 20-byte block header in front of the stream.
 */
#include "lzma_block_encoder.h"

#include <lzma.h>

#include <algorithm>

#include "database/pack_format.h"

bool encodeLzmaBlock(const std::vector<uint8_t>& content, uint32_t preset, std::vector<uint8_t>& block,
                     std::string& error)
{
    using namespace pack_format;
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset)) {
        error = "unsupported LZMA preset " + std::to_string(preset);
        return false;
    }
    // The reader's dictionary is the unpacked size; a larger one buys nothing.
    options.dict_size = std::clamp<uint32_t>(static_cast<uint32_t>(content.size()), LZMA_DICT_SIZE_MIN,
                                             std::max<uint32_t>(options.dict_size, LZMA_DICT_SIZE_MIN));
    options.lc = lzmaDefaultLc;
    options.lp = lzmaDefaultLp;
    options.pb = lzmaDefaultPb;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    // The output room is the content size plus half of it plus 4096 bytes. A stream needing more
    // makes the encoder return an error rather than LZMA_OK.
    const size_t bound = content.size() + content.size() / 2 + 4096;
    block.assign(lzmaHeaderSize + bound, 0);
    size_t written = 0;
    const lzma_ret result = lzma_raw_buffer_encode(filters, nullptr, content.data(), content.size(),
                                                   block.data() + lzmaHeaderSize, &written, bound);
    if (result != LZMA_OK) {
        error = "LZMA encoder failed (code " + std::to_string(static_cast<int>(result)) + ")";
        return false;
    }
    // The header fields are written after encoding because the packed size is known only then.
    block.resize(lzmaHeaderSize + written);
    writeU32(block.data(), static_cast<uint32_t>(written));
    writeU32(block.data() + 4, static_cast<uint32_t>(content.size()));
    writeU32(block.data() + 8, options.lc);
    writeU32(block.data() + 12, options.lp);
    writeU32(block.data() + 16, options.pb);
    return true;
}
