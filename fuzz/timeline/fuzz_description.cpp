// Feeds arbitrary bytes to the demo description reader. Malformed input must
// end in a clean false, never a crash, hang or an allocation sized by a count.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "timeline/description_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DemoDescription description;
    parseDescription(std::string_view(reinterpret_cast<const char*>(data), size), description);
    return 0;
}
