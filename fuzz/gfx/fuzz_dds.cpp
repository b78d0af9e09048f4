// Feeds arbitrary bytes to the DDS reader; it must refuse or accept them
// without crashing, and what it accepts must be self-consistent.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3dx9/dds_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DdsImage image;
    std::string error;
    if (readDdsFile(data, size, image, error)) {
        if (image.levels.size() != size_t(image.faceCount()) * image.levelCount)
            abort();
        for (const DdsLevel& level : image.levels) {
            if (level.bytes.size() != size_t(level.slicePitch) * level.depth)
                abort();
        }
    } else if (error.empty()) {
        abort();
    }
    return 0;
}
