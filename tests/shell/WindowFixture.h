#pragma once

#include <QSettings>
#include <QString>
#include <memory>

#include "GuiFixture.h"
#include "ScriptedPrompts.h"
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
    // The same with the forecast at path open; null when it does not open.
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

}  // namespace test
