#pragma once

#include <QAbstractButton>
#include <QButtonGroup>

namespace Dialog {

// Makes a group of radio buttons one stop of the Tab key, at its checked button, as a dialog's
// radio group is: the arrows move within the group. Qt does the same once a button of the group
// has had the focus; this holds it from the start and after a choice made by the program.
inline void OneTabStop(QButtonGroup* group) {
    const auto apply = [group] {
        for (QAbstractButton* button : group->buttons()) {
            const Qt::FocusPolicy policy = button->focusPolicy();
            button->setFocusPolicy(button->isChecked()
                                       ? static_cast<Qt::FocusPolicy>(policy | Qt::TabFocus)
                                       : static_cast<Qt::FocusPolicy>(policy & ~Qt::TabFocus));
        }
    };
    apply();
    QObject::connect(group, &QButtonGroup::idToggled, group, apply);
}

}  // namespace Dialog
