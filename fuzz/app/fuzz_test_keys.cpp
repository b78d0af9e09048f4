// The QX_TEST_KEYS list of synthetic key presses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/test_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<TestKey> keys;
    std::string error;
    parseTestKeys(std::string(reinterpret_cast<const char*>(data), size), keys, error);
    return 0;
}
