#include "platform/win32/event_pump.h"

#include <SDL.h>

#include <array>

#include "platform/win32/test_keys.h"

namespace {

std::array<bool, SDL_NUM_SCANCODES> heldKeys{};
bool closeRequested = false;

void track(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.keysym.scancode >= 0 && event.key.keysym.scancode < SDL_NUM_SCANCODES)
            heldKeys[event.key.keysym.scancode] = event.type == SDL_KEYDOWN;
        break;
    case SDL_QUIT:
        closeRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            closeRequested = true;
        break;
    default:
        break;
    }
}

} // namespace

void pumpPlatformEvents(const std::function<void(const SDL_Event&)>& handler)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    injectDueTestKeys();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        track(event);
        if (handler)
            handler(event);
    }
}

bool isKeyHeld(int scancode)
{
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return false;
    if (heldKeys[scancode])
        return true;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    return state != nullptr && scancode < count && state[scancode] != 0;
}

bool windowCloseRequested()
{
    return closeRequested;
}
