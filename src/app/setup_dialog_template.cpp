#include "app/setup_dialog_template.h"

const DialogTemplate& setupDialogTemplate()
{
    using Kind = DialogControlKind;
    static const DialogTemplate layout{
        358,
        182,
        {
            {IDC_SPLASH, Kind::blackFrame, "", 7, 7, 225, 168},
            {IDC_VIDEO_MODE, Kind::dropDownList, "", 239, 24, 104, 62},
            {IDC_16_BIT, Kind::autoRadioButton, "16 Bit", 271, 42, 33, 8},
            {IDC_32_BIT, Kind::autoRadioButton, "32 Bit", 309, 42, 33, 8},
            {IDC_WINDOWED, Kind::autoCheckBox, "Windowed", 259, 78, 92, 15},
            {IDC_VSYNC, Kind::autoCheckBox, "VSync", 259, 94, 92, 15},
            {IDC_START_DEMO, Kind::defaultPushButton, "Start Demo", 243, 138, 50, 14},
            {IDC_EXIT, Kind::pushButton, "Exit", 301, 138, 50, 14},
        },
        IDC_EXIT,
    };
    return layout;
}
