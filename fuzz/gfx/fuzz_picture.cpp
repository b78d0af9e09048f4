// Feeds arbitrary bytes to the picture decoder behind the texture loader; it
// must refuse or decode them without crashing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3dx9/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedPicture picture;
    std::string error;
    if (decodePicture(data, size, picture, error)) {
        if (picture.image.texels.size() != size_t(picture.image.width) * picture.image.height)
            abort();
    } else if (error.empty()) {
        abort();
    }
    return 0;
}
