#include "platform/win32/window.h"

#include <SDL.h>

#include "platform/win32/display.h"

HWND createOutputWindow(int width, int height, bool fullScreen)
{
    if (!ensureVideo() || width <= 0 || height <= 0)
        return nullptr;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, width, height, flags);
    return windowHandleOf(window);
}

SDL_Window* sdlWindowOf(HWND window)
{
    return reinterpret_cast<SDL_Window*>(window);
}

HWND windowHandleOf(SDL_Window* window)
{
    return reinterpret_cast<HWND>(window);
}

BOOL CloseWindow(HWND window)
{
    if (window == nullptr)
        return FALSE;
    SDL_MinimizeWindow(sdlWindowOf(window));
    return TRUE;
}

int ShowCursor(BOOL show)
{
    if (!ensureVideo())
        return show ? 0 : -1;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    return show ? 0 : -1;
}
