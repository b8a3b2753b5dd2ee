#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "shell/CommandHandler.h"
#include "shell/HelpWindow.h"

class QSettings;

// The Help menu's commands and the help keys.
namespace Shell::Cmd {
enum : int {
    AppAbout = 57664,
    HelpTopics = 57667,
    ContextHelp = 57669,
    Help = 57670,
    CheckForUpdates = 32893,
    OpenSampleForecast = 32961,
};
}  // namespace Shell::Cmd

namespace Shell {

// The file of the sample forecast shipped for the edition, or empty when it is not installed:
// beside the program (share/quorvel/sample under the installation's prefix), in the desktop's
// data folders, or in the build tree.
QString SampleForecastPath(Database::Edition edition);

// The Help menu and its keys: the user guide (Help Topics and F1 open its contents, Shift+F1 the
// section about what the user is working in), the sample forecast, the About box and the update
// check.
class HelpCommands final : public CommandHandler {
    Q_OBJECT
  public:
    HelpCommands(const CommandContext& context, QSettings& settings, QObject* parent = nullptr);
    void Register(CommandTable& table) override;

    // Shows a page of the guide in the help window (made at the first call).
    void ShowHelp(const QUrl& url);
    // The help window, or nullptr before the guide was first shown.
    HelpWindow* Window() const { return window_; }
    // Help > Open Sample Forecast: after the save prompt, the edition's sample as an untitled
    // copy. False when cancelled or when the sample is missing or fails (the user is told).
    bool OpenSample();

    // Runs the update check (the hook tests replace); true when an installer was started.
    std::function<bool()> checkForUpdates;
    // The save prompt of the open forecast: false when the user cancelled (set by the window).
    std::function<bool()> saveModified;
    // The section about what the user is working in, for Shift+F1 (set by the window).
    std::function<QUrl()> contextTopic;
    // Where the sample lies (tests replace it).
    std::function<QString()> samplePath;

  private:
    QSettings& settings_;
    QPointer<HelpWindow> window_;
    CommandTable* table_ = nullptr;
};

}  // namespace Shell
