#include "app/setup_dialog.h"

#include <cstdlib>

#include "app/fatal_error.h"
#include "app/setup_dialog_template.h"
#include "app/setup_settings.h"
#include "app/video_modes.h"
#include "platform/win32/dialog_window.h"

SetupDialog::SetupDialog(SetupSettings& settings, const Picture* splashPicture)
    : settings(settings), splash(splashPicture)
{
}

INT_PTR SetupDialog::onInitDialog(DialogWindow& dialog)
{
    dialog.setTitle("Setup");
    for (const VideoMode& mode : kVideoModes)
        dialog.addComboString(IDC_VIDEO_MODE, mode.text);
    dialog.setComboSelection(IDC_VIDEO_MODE, kDefaultVideoMode);
    settings.fullScreen = 1;
    dialog.checkButton(IDC_WINDOWED, false);
    dialog.checkRadioButton(IDC_16_BIT, IDC_32_BIT, IDC_32_BIT);
    settings.bitsPerPixel = 32;
    dialog.checkButton(IDC_VSYNC, true);
    settings.vsync = 1;
    return 0;
}

INT_PTR SetupDialog::onPaint(DialogWindow& dialog)
{
    if (splash == nullptr)
        fatalError("Error loading demo.dat (no splash)");
    dialog.paintPicture(IDC_SPLASH, splash);
    return 0;
}

INT_PTR SetupDialog::onCommand(DialogWindow& dialog, int controlId)
{
    switch (controlId) {
    case IDC_WINDOWED:
        settings.fullScreen = !settings.fullScreen;
        break;
    case IDC_VSYNC:
        settings.vsync = !settings.vsync;
        break;
    case IDC_16_BIT:
        settings.bitsPerPixel = 16;
        break;
    case IDC_32_BIT:
        settings.bitsPerPixel = 32;
        break;
    case IDC_EXIT:
        dialog.endDialog(0);
        std::exit(0);
    case IDC_START_DEMO: {
        int width = 0;
        int height = 0;
        if (!translateVideoMode(dialog.comboSelection(IDC_VIDEO_MODE), width, height))
            fatalError("Unable to translate video mode selection.");
        settings.width = width;
        settings.height = height;
        dialog.endDialog(0);
        return 1;
    }
    default:
        break;
    }
    return 0;
}

INT_PTR SetupDialog::onClose(DialogWindow& dialog)
{
    std::exit(0);
}
