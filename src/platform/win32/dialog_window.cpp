#include "platform/win32/dialog_window.h"

DialogWindow::DialogWindow(const DialogTemplate& dialogTemplate) : layout(dialogTemplate)
{
}

void DialogWindow::addComboString(int id, const std::string& text)
{
    comboLists[id].push_back(text);
}

void DialogWindow::setComboSelection(int id, int index)
{
    const auto list = comboLists.find(id);
    const int count = list == comboLists.end() ? 0 : static_cast<int>(list->second.size());
    comboSelections[id] = index >= 0 && index < count ? index : CB_ERR;
}

int DialogWindow::comboSelection(int id) const
{
    const auto found = comboSelections.find(id);
    return found == comboSelections.end() ? CB_ERR : found->second;
}

const std::vector<std::string>& DialogWindow::comboStrings(int id) const
{
    static const std::vector<std::string> none;
    const auto found = comboLists.find(id);
    return found == comboLists.end() ? none : found->second;
}

void DialogWindow::checkButton(int id, bool checked)
{
    checks[id] = checked;
}

bool DialogWindow::isButtonChecked(int id) const
{
    const auto found = checks.find(id);
    return found != checks.end() && found->second;
}

void DialogWindow::checkRadioButton(int firstId, int lastId, int checkedId)
{
    for (int id = firstId; id <= lastId; ++id)
        checks[id] = id == checkedId;
}

void DialogWindow::paintPicture(int id, const Picture* picture)
{
    pictures[id] = picture;
}

const Picture* DialogWindow::paintedPicture(int id) const
{
    const auto found = pictures.find(id);
    return found == pictures.end() ? nullptr : found->second;
}

void DialogWindow::endDialog(INT_PTR result)
{
    ended = true;
    endResult = result;
}
