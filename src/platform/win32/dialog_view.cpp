#include "platform/win32/dialog_view.h"

#include <imgui.h>

#include <string>

#include "platform/win32/dialog_window.h"
#include "platform/win32/picture.h"

namespace {

ImVec2 toPixels(float x, float y)
{
    return ImVec2(x * kDialogUnitX, y * kDialogUnitY);
}

// The first and last id of the run of radio buttons that holds `index`.
void radioGroupOf(const DialogTemplate& layout, std::size_t index, int& firstId, int& lastId)
{
    std::size_t first = index;
    while (first > 0 && layout.controls[first - 1].kind == DialogControlKind::autoRadioButton)
        --first;
    std::size_t last = index;
    while (last + 1 < layout.controls.size() && layout.controls[last + 1].kind == DialogControlKind::autoRadioButton)
        ++last;
    firstId = layout.controls[first].id;
    lastId = layout.controls[last].id;
}

void drawFrame(const DialogWindow& dialog, const DialogControl& control, const PictureTextureSource& textureOf)
{
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 topLeft = toPixels(static_cast<float>(control.x), static_cast<float>(control.y));
    const ImVec2 size = toPixels(static_cast<float>(control.width), static_cast<float>(control.height));
    const ImVec2 min(origin.x + topLeft.x, origin.y + topLeft.y);
    const ImVec2 max(min.x + size.x, min.y + size.y);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    if (const Picture* picture = dialog.paintedPicture(control.id)) {
        if (void* texture = textureOf(*picture))
            drawList->AddImage(texture, min, max);
    }
    drawList->AddRect(min, max, IM_COL32(0, 0, 0, 255));
}

void drawComboBox(DialogWindow& dialog, const DialogControl& control, const std::function<void(int)>& sendCommand)
{
    const auto& items = dialog.comboStrings(control.id);
    const int selected = dialog.comboSelection(control.id);
    const std::string preview = selected == CB_ERR ? std::string() : items[static_cast<std::size_t>(selected)];
    ImGui::SetNextItemWidth(static_cast<float>(control.width) * kDialogUnitX);
    if (ImGui::BeginCombo("##combo", preview.c_str())) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int index = static_cast<int>(i);
            if (ImGui::Selectable(items[i].c_str(), index == selected) && index != selected) {
                dialog.setComboSelection(control.id, index);
                sendCommand(control.id);
            }
        }
        ImGui::EndCombo();
    }
}

void drawControl(DialogWindow& dialog, std::size_t index, const PictureTextureSource& textureOf,
                 const std::function<void(int)>& sendCommand)
{
    const DialogControl& control = dialog.dialogTemplate().controls[index];
    ImGui::PushID(control.id);
    ImGui::SetCursorPos(toPixels(static_cast<float>(control.x), static_cast<float>(control.y)));
    const ImVec2 size = toPixels(static_cast<float>(control.width), static_cast<float>(control.height));
    switch (control.kind) {
    case DialogControlKind::blackFrame:
        drawFrame(dialog, control, textureOf);
        break;
    case DialogControlKind::dropDownList:
        drawComboBox(dialog, control, sendCommand);
        break;
    case DialogControlKind::autoRadioButton:
        if (ImGui::RadioButton(control.text.c_str(), dialog.isButtonChecked(control.id))) {
            int firstId = 0;
            int lastId = 0;
            radioGroupOf(dialog.dialogTemplate(), index, firstId, lastId);
            dialog.checkRadioButton(firstId, lastId, control.id);
            sendCommand(control.id);
        }
        break;
    case DialogControlKind::autoCheckBox: {
        bool checked = dialog.isButtonChecked(control.id);
        if (ImGui::Checkbox(control.text.c_str(), &checked)) {
            dialog.checkButton(control.id, checked);
            sendCommand(control.id);
        }
        break;
    }
    case DialogControlKind::defaultPushButton:
    case DialogControlKind::pushButton:
        if (ImGui::Button(control.text.c_str(), size))
            sendCommand(control.id);
        break;
    }
    ImGui::PopID();
}

} // namespace

void drawDialogControls(DialogWindow& dialog, const PictureTextureSource& textureOf,
                        const std::function<void(int)>& sendCommand)
{
    for (std::size_t i = 0; i < dialog.dialogTemplate().controls.size() && !dialog.hasEnded(); ++i)
        drawControl(dialog, i, textureOf, sendCommand);
}
