#pragma once

#include <functional>

class DialogWindow;
struct Picture;

// Returns the ImGui texture id for a picture (uploaded on first use).
using PictureTextureSource = std::function<void*(const Picture&)>;

// Draws the dialog's controls into the current ImGui frame, at their template
// positions, and reports each use of a control as a command id through
// sendCommand, after auto buttons and combo boxes have taken their new state.
void drawDialogControls(DialogWindow& dialog, const PictureTextureSource& textureOf,
                        const std::function<void(int)>& sendCommand);
