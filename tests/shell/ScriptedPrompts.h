#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <optional>

#include "shell/Prompts.h"

namespace test {

// Answers every prompt from what the test set up and records what the user was told or asked,
// so that no modal dialog opens.
class ScriptedPrompts final : public Shell::Prompts {
  public:
    std::optional<Database::Edition> selectMode = Database::Edition::Advanced;  // none: escaped
    int region = -1;             // -1: the Regional Settings dialog escaped (stored region kept)
    std::deque<Answer> answers;  // Ask() answers in turn; No when none is left
    QString openFile;
    QString saveFile;
    QStringList openFolders;    // the folder each open dialog started in
    QStringList saveSuggested;  // the path each save dialog suggested

    struct Told {
        QString caption;
        QString text;
        bool owned;
    };
    QList<Told> told;
    QStringList asked;
    int regionAsked = 0;
    int storedRegionSeen = -1;
    int aboutShown = 0;
    bool splashSeenAtQuestion = false;  // a visible splash window stood over a question

    std::optional<Database::Edition> SelectMode() override { return selectMode; }
    int AskRegion(int stored, QWidget*) override {
        ++regionAsked;
        NoteSplash();
        storedRegionSeen = stored;
        return region < 0 ? stored : region;
    }
    void Tell(QWidget* parent, const QString& caption, const QString& text) override {
        NoteSplash();
        told.append({caption, text, parent != nullptr});
    }
    Answer Ask(QWidget*, const QString& caption, const QString& text, bool) override {
        asked.append(caption + QStringLiteral(": ") + text);
        if (answers.empty()) return Answer::No;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // The questions asked with the warning icon, as "caption: text"; each is in asked too.
    QStringList warned;
    Answer AskWarning(QWidget* parent, const QString& caption, const QString& text) override {
        warned.append(caption + QStringLiteral(": ") + text);
        return Ask(parent, caption, text, false);
    }
    QString AskOpenFile(QWidget*, const QString&, const QString& folder) override {
        openFolders.append(folder);
        return openFile;
    }
    QString AskSaveFile(QWidget*, const QString& filter, const QString& suggested) override {
        saveSuggested.append(suggested);
        saveDialogs.append(filter + QLatin1Char('|') + suggested);
        return saveFile;
    }
    // The open-file dialogs with their own captions: "caption|filters" of each.
    QStringList fileDialogs;
    QString AskExistingFile(QWidget*, const QString& caption, const QString& filters,
                            const QString&) override {
        fileDialogs.append(caption + QLatin1Char('|') + filters);
        return openFile;
    }
    // The save dialogs: "filter|suggested" of each.
    QStringList saveDialogs;
    void About(QWidget*, Database::Edition) override { ++aboutShown; }

  private:
    void NoteSplash() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("Splash") && w->isVisible())
                splashSeenAtQuestion = true;
    }
};

}  // namespace test
