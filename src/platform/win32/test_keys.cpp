#include "platform/win32/test_keys.h"

#include <SDL.h>

#include <charconv>

namespace {

bool parseEntry(const std::string& entry, TestKey& key, std::string& error)
{
    std::string name = entry;
    const std::size_t colon = entry.find(':');
    if (colon != std::string::npos) {
        name = entry.substr(0, colon);
        const std::string count = entry.substr(colon + 1);
        const char* first = count.data();
        const char* last = count.data() + count.size();
        auto [end, status] = std::from_chars(first, last, key.waitPumps);
        if (count.empty() || status != std::errc() || end != last || key.waitPumps < 0) {
            error = "bad pump count in \"" + entry + "\"";
            return false;
        }
    }
    const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN) {
        error = "unknown key name \"" + name + "\"";
        return false;
    }
    key.scancode = scancode;
    return true;
}

} // namespace

bool parseTestKeys(const std::string& text, std::vector<TestKey>& keys, std::string& error)
{
    keys.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        TestKey key;
        if (!parseEntry(text.substr(start, comma - start), key, error)) {
            keys.clear();
            return false;
        }
        keys.push_back(key);
        start = comma + 1;
    }
    return true;
}
