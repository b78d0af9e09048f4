#pragma once

#include "platform/win32/win32_types.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr int IDOK = 1;

// Shows a message box with one OK button and waits until it is closed. The
// caption and text also go to stderr as "caption: text", so they are seen
// without a display too, where stderr is all there is. Returns IDOK.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

// Tools that must never wait for a click (the offline renderer) turn the
// boxes off; their texts still go to stderr.
void setMessageBoxesShown(bool shown);
