#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win32/dialog_template.h"
#include "platform/win32/win32_types.h"

struct Picture;

constexpr int CB_ERR = -1;

// The state of a modal dialog's controls as its procedure reads and writes
// it: title, combo-box lists and selections, check marks, pictures painted
// into frames, and the EndDialog result. It draws nothing; the dialog host
// shows it.
class DialogWindow {
public:
    explicit DialogWindow(const DialogTemplate& dialogTemplate);

    const DialogTemplate& dialogTemplate() const { return layout; }

    void setTitle(const std::string& text) { titleText = text; }
    const std::string& title() const { return titleText; }

    // CB_ADDSTRING, CB_SETCURSEL (an index outside the list clears the
    // selection) and CB_GETCURSEL (CB_ERR when nothing is selected).
    void addComboString(int id, const std::string& text);
    void setComboSelection(int id, int index);
    int comboSelection(int id) const;
    const std::vector<std::string>& comboStrings(int id) const;

    // CheckDlgButton, IsDlgButtonChecked, CheckRadioButton.
    void checkButton(int id, bool checked);
    bool isButtonChecked(int id) const;
    void checkRadioButton(int firstId, int lastId, int checkedId);

    // The picture painted into a control, null when none.
    void paintPicture(int id, const Picture* picture);
    const Picture* paintedPicture(int id) const;

    void endDialog(INT_PTR result);
    bool hasEnded() const { return ended; }
    INT_PTR result() const { return endResult; }

private:
    DialogTemplate layout;
    std::string titleText;
    std::map<int, std::vector<std::string>> comboLists;
    std::map<int, int> comboSelections;
    std::map<int, bool> checks;
    std::map<int, const Picture*> pictures;
    bool ended = false;
    INT_PTR endResult = 0;
};
