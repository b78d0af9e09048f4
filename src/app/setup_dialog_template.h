#pragma once

#include "platform/win32/dialog_template.h"

// Control ids of the setup dialog (dialog resource 101).
enum SetupControl : int {
    IDC_SPLASH = 1001,
    IDC_VIDEO_MODE = 1002,
    IDC_WINDOWED = 1003,
    IDC_EXIT = 1008,
    IDC_START_DEMO = 1009,
    IDC_16_BIT = 1010,
    IDC_32_BIT = 1011,
    IDC_VSYNC = 1013,
};

// The setup dialog's layout: 358 x 182 dialog units, the splash frame on the
// left, the settings on the right; Escape works as "Exit".
const DialogTemplate& setupDialogTemplate();
