#pragma once

#include "platform/win32/win32_types.h"

constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;

// Pumps the window-system events, then answers 0x8000 (high bit set) when the
// key is down and 0 otherwise. A request to close a window counts as Escape.
SHORT GetAsyncKeyState(int virtualKey);
