// The QX_TEST_KEYS list of synthetic key presses: a list is refused with a
// message and no keys, or gives one key per entry, none waiting less than
// zero pumps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/test_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<TestKey> keys;
    std::string error;
    if (!parseTestKeys(text, keys, error)) {
        if (error.empty() || !keys.empty()) __builtin_trap();
        return 0;
    }
    const auto entries = static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1;
    if (keys.size() != entries) __builtin_trap();
    for (const TestKey& key : keys) {
        if (key.waitPumps < 0 || key.scancode <= 0) __builtin_trap();
    }
    return 0;
}
