#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Drives modal dialogs from the keyboard the way a user does: a step is armed before the dialog
// opens and runs once the dialog (or a message box over it) is the active modal window; keys go
// to the widget that has the focus.
namespace test {

// Runs step on the next modal window of class T once it is active. Polls the event loop (a nested
// one too, so a step may arm the next one and then press the key that opens it). When no such
// window opens within 30 seconds (a loaded machine is slow) every modal window is closed, so that a
// failing test cannot hang, and failed is set.
template <class T>
void OnModal(std::function<void(T*)> step, bool* failed = nullptr, int pollsLeft = 3000) {
    QTimer::singleShot(10, [step = std::move(step), failed, pollsLeft]() mutable {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Keys reach the window once it is active (the platform activates it after showing).
            if (!QTest::qWaitForWindowActive(window) && failed != nullptr) *failed = true;
            // And the keyboard's focus has moved into it: on a loaded machine the window can be
            // active while the focus is still where it was, and a Tab would then start from the
            // wrong widget.
            [[maybe_unused]] const bool focused = QTest::qWaitFor(
                [window] {
                    const QWidget* focus = QApplication::focusWidget();
                    return focus != nullptr && focus->window() == window;
                },
                5000);
            step(window);
            // A step closes its window; one that did not (an assertion failed in it) has it
            // closed, so that the test goes on.
            if (window->isVisible()) QTimer::singleShot(0, window, &QWidget::close);
            return;
        }
        if (pollsLeft <= 0) {
            if (failed != nullptr) *failed = true;
            while (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        OnModal<T>(std::move(step), failed, pollsLeft - 1);
    });
}

inline QWidget* Focus() {
    return QApplication::focusWidget();
}

// Where keys go: the focused widget of the active modal window, else that window. Right after a
// message box opens over a dialog the application's focus can still be in the dialog (the box
// has not taken it yet on a loaded machine): a key sent there would press the dialog's default
// button under the box.
inline QWidget* KeyTarget() {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && (modal == nullptr || focus->window() == modal)) return focus;
    return modal != nullptr ? modal : focus;
}

// A key to the focused widget.
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(KeyTarget(), static_cast<Qt::Key>(key), modifiers);
}

// Replaces the focused box's text as a user does: select everything, then type.
inline void Type(const QString& text) {
    QTest::keyClick(KeyTarget(), Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(KeyTarget(), Qt::Key_Delete);
    } else {
        QTest::keyClicks(KeyTarget(), text);
    }
}

// Saves a picture of the window for a person to look at (the folder is created).
inline void Shoot(QWidget* window, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    window->grab().save(path);
}

// Opens the dialog modally with step armed on it and returns how it ended.
inline int Drive(QDialog& dialog, std::function<void(QDialog*)> step, bool* failed = nullptr) {
    OnModal<QDialog>(std::move(step), failed);
    return dialog.exec();
}

}  // namespace test
