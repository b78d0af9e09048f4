#pragma once

#include "platform/win32/win32_types.h"

struct DialogTemplate;
class DialogProcedure;

// Runs a dialog modally (DialogBoxParamW) in a window of its own, drawn with
// ImGui: sends WM_INITDIALOG, then shows the controls until the procedure
// calls endDialog, and returns that result. Enter presses the default push
// button, Escape sends the template's escape command, and the close box
// sends WM_CLOSE. Returns -1 when no window can be made.
INT_PTR runModalDialog(const DialogTemplate& dialogTemplate, DialogProcedure& procedure);
