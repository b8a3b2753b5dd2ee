#pragma once

#include <QApplication>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "../document/ItemForecast.h"
#include "GuiFixture.h"
#include "ScriptedPrompts.h"
#include "dialogs/ItemEditorDialog.h"
#include "shell/MainWindow.h"

namespace test {

// What a main-window test class sets up afresh for each test: private folders and settings
// (never the user's), scripted prompts, a fixed clock, and main windows made over them. The
// class holds one and calls Init() from init() and Cleanup() from cleanup(); the clock keeps what
// a test set it to.
class WindowFixture {
  public:
    ScriptedPrompts prompts;
    FixedClock clock;

    void Init() {
        folders_ = std::make_unique<PrivateFolders>();
        settings_ = std::make_unique<QSettings>(QStringLiteral("Quorvel Limited"),
                                                QStringLiteral("Quorvel Advanced"));
        prompts = ScriptedPrompts();
    }
    void Cleanup() {
        settings_.reset();
        folders_.reset();
    }

    const PrivateFolders& Folders() const { return *folders_; }
    QSettings& Settings() { return *settings_; }

    // A main window of the edition over the prompts, the settings, the recovery folder and the
    // clock.
    std::unique_ptr<Shell::MainWindow> Window(Database::Edition edition) {
        return std::make_unique<Shell::MainWindow>(edition, prompts, *settings_,
                                                   folders_->recovery().toStdString(), &clock);
    }
    std::unique_ptr<Shell::MainWindow> Window(int edition) {
        return Window(static_cast<Database::Edition>(edition));
    }
    // Saves the item tests' forecast of rows (see ItemForecast.h, made on their clock) in the
    // data folder: its path, empty when it cannot be saved.
    QString SaveItemForecast(const QString& name = QStringLiteral("Rows.cfa")) const {
        const QString path = folders_->data() + name;
        const ItemClock itemClock;
        const auto doc = MakeItemDocument(itemClock, Database::Edition::Advanced);
        std::string error;
        if (doc == nullptr || !doc->Save(path.toStdString(), error)) return {};
        return path;
    }

    // A main window with the forecast at path open; null when it does not open.
    template <class Edition>
    std::unique_ptr<Shell::MainWindow> Opened(Edition edition, const QString& path) {
        auto window = Window(edition);
        if (!window->OpenDocument(path)) return nullptr;
        return window;
    }

  private:
    std::unique_ptr<PrivateFolders> folders_;
    std::unique_ptr<QSettings> settings_;
};

// The item editor the next command opens: check runs inside its modal loop; the editor is
// closed afterwards if check left it open.
inline void OnItemEditor(std::function<void(Dialog::ItemEditorDialog&)> check) {
    QTimer::singleShot(0, [check = std::move(check)] {
        auto* dialog = qobject_cast<Dialog::ItemEditorDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QFAIL("no item editor open");
            return;
        }
        check(*dialog);
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
}

}  // namespace test
