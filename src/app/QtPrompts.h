/*
 * Declares the Qt side of Shell::Prompts, so that code with a question for the user can depend on
 * the interface and not on widgets. The class adds no data members, and each call returns once the
 * user has answered.
 */
#pragma once

#include "shell/Prompts.h"

namespace App {

// The prompts as modal Qt dialogs and message boxes.
class QtPrompts final : public Shell::Prompts {
  public:
    std::optional<Database::Edition> SelectMode() override;
    // stored is also the result when the user cancels.
    int AskRegion(int stored, QWidget* parent) override;
    void Tell(QWidget* parent, const QString& caption, const QString& text) override;
    Answer Ask(QWidget* parent, const QString& caption, const QString& text, bool cancel) override;
    Answer AskWarning(QWidget* parent, const QString& caption, const QString& text) override;
    QString AskOpenFile(QWidget* parent, const QString& filter, const QString& folder) override;
    QString AskExistingFile(QWidget* parent, const QString& caption, const QString& filters,
                            const QString& start) override;
    QString AskSaveFile(QWidget* parent, const QString& filter, const QString& suggested) override;
    void About(QWidget* parent, Database::Edition edition) override;
};

}  // namespace App
