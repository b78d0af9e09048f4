#include "platform/win32/key_state.h"

#include <SDL.h>

#include "platform/win32/display.h"
#include "platform/win32/event_pump.h"

namespace {

SDL_Scancode scancodeOf(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'));
    if (virtualKey >= '1' && virtualKey <= '9')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'));
    switch (virtualKey) {
    case '0':
        return SDL_SCANCODE_0;
    case VK_RETURN:
        return SDL_SCANCODE_RETURN;
    case VK_ESCAPE:
        return SDL_SCANCODE_ESCAPE;
    case VK_SPACE:
        return SDL_SCANCODE_SPACE;
    default:
        return SDL_SCANCODE_UNKNOWN;
    }
}

} // namespace

SHORT GetAsyncKeyState(int virtualKey)
{
    if (!ensureVideo())
        return 0;
    pumpPlatformEvents();
    bool down = isKeyHeld(scancodeOf(virtualKey));
    if (virtualKey == VK_ESCAPE && windowCloseRequested())
        down = true;
    return down ? static_cast<SHORT>(0x8000) : 0;
}
