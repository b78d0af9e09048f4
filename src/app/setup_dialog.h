#pragma once

#include "platform/win32/dialog_procedure.h"

struct Picture;
struct SetupSettings;

// The setup dialog's procedure: fills the controls when the dialog opens,
// keeps the settings in step with each click, paints the splash picture and
// translates the chosen video mode on "Start Demo". "Exit" and the close box
// end the process with status 0.
class SetupDialog : public DialogProcedure {
public:
    SetupDialog(SetupSettings& settings, const Picture* splashPicture);

    INT_PTR onInitDialog(DialogWindow& dialog) override;
    INT_PTR onPaint(DialogWindow& dialog) override;
    INT_PTR onCommand(DialogWindow& dialog, int controlId) override;
    INT_PTR onClose(DialogWindow& dialog) override;

private:
    SetupSettings& settings;
    const Picture* splash;
};
