#pragma once

#include "platform/win32/win32_types.h"

class DialogWindow;

// The message handlers of a dialog procedure that the dialog host sends:
// WM_INITDIALOG once before the dialog shows, WM_PAINT whenever it is drawn,
// WM_COMMAND with the control id after a control was used (auto buttons have
// already changed their check), WM_CLOSE for the window's close box.
class DialogProcedure {
public:
    virtual ~DialogProcedure() = default;
    virtual INT_PTR onInitDialog(DialogWindow& dialog) = 0;
    virtual INT_PTR onPaint(DialogWindow& dialog) = 0;
    virtual INT_PTR onCommand(DialogWindow& dialog, int controlId) = 0;
    virtual INT_PTR onClose(DialogWindow& dialog) = 0;
};
