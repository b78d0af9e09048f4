#include "platform/win32/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/win32/display.h"
#include "platform/win32/text_conversion.h"

namespace {
bool boxesShown = true;
} // namespace

void setMessageBoxesShown(bool shown)
{
    boxesShown = shown;
}

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type)
{
    const std::string utf8Text = narrowText(text);
    const std::string utf8Caption = narrowText(caption);
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    std::fflush(stderr);

    if (boxesShown && hasDisplay()) {
        const Uint32 flags = (type & MB_ICONWARNING) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
        SDL_ShowSimpleMessageBox(flags, utf8Caption.c_str(), utf8Text.c_str(), nullptr);
    }
    return IDOK;
}
