#include "platform/win32/display.h"

#include <SDL.h>

#include <cstring>

bool ensureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool hasDisplay()
{
    if (!ensureVideo())
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return false;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
