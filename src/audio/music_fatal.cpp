/*
 * Ends the process over a fatal music error, reporting the text through the script hook or a
 * message box.
 */
#include "audio/music_fatal.h"

#include "platform/win32/message_box.h"
#include "platform/win32/text_conversion.h"

#include <cstdlib>

ScriptFatalHook scriptFatalHook = nullptr;

namespace {
constexpr UINT kSystemModalWarning = 0x1030; // MB_SYSTEMMODAL | MB_ICONWARNING
constexpr std::size_t kMessageUnits = 1024;
}

void stopOnMusicFatal(const char* text)
{
    if (scriptFatalHook != nullptr) {
        scriptFatalHook(text);
    } else {
        const std::u16string wide = widenText(text, kMessageUnits);
        MessageBoxW(nullptr, wide.c_str(), u"VZT", kSystemModalWarning);
    }
    // The exit runs even when the hook returns, so callers never regain control.
    std::exit(-1);
}
