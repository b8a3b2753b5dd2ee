#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTest>
#include <deque>
#include <functional>

#include "dialogs/DialogRunner.h"

namespace test {

// Works each dialog the program runs with the keyboard: the steps run in turn, one per dialog,
// each with the dialog shown and active; a dialog a step leaves open is escaped, and the dialog's
// result is returned as exec() would. The names of the dialogs seen are kept.
class KeyboardDriver {
  public:
    using Step = std::function<void(QDialog&)>;

    KeyboardDriver() {
        Dialog::SetDriver([this](QDialog& dialog) {
            seen.append(dialog.objectName());
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            if (!QTest::qWaitForWindowActive(&dialog)) return int{QDialog::Rejected};
            if (!steps.empty()) {
                const Step step = steps.front();
                steps.pop_front();
                step(dialog);
            }
            if (dialog.isVisible()) QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
    }
    ~KeyboardDriver() { Dialog::SetDriver({}); }
    KeyboardDriver(const KeyboardDriver&) = delete;
    KeyboardDriver& operator=(const KeyboardDriver&) = delete;

    std::deque<Step> steps;
    QStringList seen;
};

inline QWidget* Focus() {
    return QApplication::focusWidget();
}

// A key to the widget with the focus.
inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focus(), key, modifiers);
}

}  // namespace test
