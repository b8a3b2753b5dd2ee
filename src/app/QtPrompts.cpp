/*
 * Puts the program's questions and messages on screen as modal Qt dialogs and turns the user's
 * choice into a plain return value. Each method blocks until the user has answered, and no state
 * is kept between calls, so they need no particular order. Dismissing a dialog comes back as an
 * ordinary result: no edition, the stored region, No or Cancel, or an empty path.
 */
#include "app/QtPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

#include "app/AboutDialog.h"
#include "app/SelectModeDialog.h"
#include "dialogs/RegionalSettingsDialog.h"

namespace App {

std::optional<Database::Edition> QtPrompts::SelectMode() {
    SelectModeDialog dialog;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

// Cancelling hands back the stored region, so the caller cannot tell it from confirming that
// region unchanged.
int QtPrompts::AskRegion(int stored, QWidget* parent) {
    Dialog::RegionalSettingsDialog dialog(stored, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.Region() : stored;
}

void QtPrompts::Tell(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    // The caption picks the icon: exactly "Error" gets the critical one, other captions show none.
    if (caption == QStringLiteral("Error")) box.setIcon(QMessageBox::Critical);
    box.exec();
}

Shell::Prompts::Answer QtPrompts::Ask(QWidget* parent, const QString& caption, const QString& text,
                                      bool cancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (cancel) buttons |= QMessageBox::Cancel;
    QMessageBox box(cancel ? QMessageBox::Warning : QMessageBox::Question, caption, text, buttons,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            // Without a Cancel button, closing the box counts as No, so a caller that passed
            // cancel = false never receives Answer::Cancel.
            return cancel ? Answer::Cancel : Answer::No;
    }
}

Shell::Prompts::Answer QtPrompts::AskWarning(QWidget* parent, const QString& caption,
                                             const QString& text) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// Qt separates filters with ";;", so the caller's filter stays first in the list. An empty result
// means cancelled.
QString QtPrompts::AskOpenFile(QWidget* parent, const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), folder,
                                        filter + QStringLiteral(";;All Files (*)"));
}

QString QtPrompts::AskExistingFile(QWidget* parent, const QString& caption, const QString& filters,
                                   const QString& start) {
    // getOpenFileName accepts existing files only.
    return QFileDialog::getOpenFileName(parent, caption, start, filters);
}

QString QtPrompts::AskSaveFile(QWidget* parent, const QString& filter, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save As"), suggested, filter);
}

void QtPrompts::About(QWidget* parent, Database::Edition edition) {
    AboutDialog dialog(edition, parent);
    dialog.exec();
}

}  // namespace App
