#pragma once

#include <QString>
#include <optional>

#include "model/Names.h"

class QWidget;

namespace Shell {

// Every question and message the program puts to the user goes through this interface, so that
// tests answer them and nothing modal blocks a test run.
class Prompts {
  public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompts() = default;
    // The Select Mode dialog: the edition chosen, or none when the dialog was escaped.
    virtual std::optional<Database::Edition> SelectMode() = 0;
    // The Regional Settings dialog with the stored region preselected: the region chosen with
    // OK, or the stored one when the dialog was escaped.
    virtual int AskRegion(int stored, QWidget* parent) = 0;
    // A message box with one OK button.
    virtual void Tell(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A Yes/No box (cancel: Cancel button too).
    virtual Answer Ask(QWidget* parent, const QString& caption, const QString& text,
                       bool cancel) = 0;
    // A Yes/No box with the warning icon, for the questions whose Yes loses data (the item
    // editor's "lose any changes" and "delete this item").
    virtual Answer AskWarning(QWidget* parent, const QString& caption, const QString& text) = 0;
    // File dialogs; an empty result means cancelled. The open dialog starts in folder; the save
    // dialog in the folder of suggested (a full path), with its file name filled in.
    virtual QString AskOpenFile(QWidget* parent, const QString& filter, const QString& folder) = 0;
    // An open-file dialog with its own caption and filters ("Text Files (*.txt);;All Files
    // (*.*)"), starting at the file or folder given; the file must exist.
    virtual QString AskExistingFile(QWidget* parent, const QString& caption, const QString& filters,
                                    const QString& start) = 0;
    virtual QString AskSaveFile(QWidget* parent, const QString& filter,
                                const QString& suggested) = 0;
    // The About box of the edition.
    virtual void About(QWidget* parent, Database::Edition edition) = 0;
};

}  // namespace Shell
