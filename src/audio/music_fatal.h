#pragma once

// The script layer's fatal hook: when set, a fatal music error hands it the
// text instead of showing a message box. The player sets none.
using ScriptFatalHook = void (*)(const char* text);
extern ScriptFatalHook scriptFatalHook;

// Stops the program over a music error: the text goes to the hook, or to a
// system-modal warning box captioned "VZT"; then the process exits with -1.
[[noreturn]] void stopOnMusicFatal(const char* text);
