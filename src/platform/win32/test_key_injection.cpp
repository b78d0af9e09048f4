// Pushes the QX_TEST_KEYS presses into SDL's event queue as they come due.
#include "platform/win32/test_keys.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct TestKeyQueue {
    std::vector<TestKey> keys;
    std::size_t next = 0;
    int pumpsSinceLast = 0;
};

TestKeyQueue& queue()
{
    static TestKeyQueue instance = [] {
        TestKeyQueue loaded;
        const char* text = std::getenv("QX_TEST_KEYS");
        if (text == nullptr || *text == '\0')
            return loaded;
        std::string error;
        if (!parseTestKeys(text, loaded.keys, error)) {
            std::fprintf(stderr, "QX_TEST_KEYS ignored: %s\n", error.c_str());
            loaded.keys.clear();
        }
        return loaded;
    }();
    return instance;
}

void pushKeyDown(int scancode)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    event.key.windowID = 0;
    SDL_PushEvent(&event);
}

} // namespace

void injectDueTestKeys()
{
    TestKeyQueue& pending = queue();
    if (pending.next >= pending.keys.size())
        return;
    ++pending.pumpsSinceLast;
    while (pending.next < pending.keys.size() && pending.pumpsSinceLast >= pending.keys[pending.next].waitPumps) {
        pushKeyDown(pending.keys[pending.next].scancode);
        ++pending.next;
        pending.pumpsSinceLast = 0;
    }
}
