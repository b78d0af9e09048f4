// The splash picture decode: any bytes to an RGBA picture or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/win32/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto picture = decodePicture(data, size);
    if (picture && picture->rgba.size() != static_cast<size_t>(picture->width) * picture->height * 4)
        std::abort();
    return 0;
}
