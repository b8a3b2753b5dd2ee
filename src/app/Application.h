#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

#include "document/Document.h"
#include "shell/MainFrame.h"
#include "shell/Prompts.h"

namespace App {

class CSplashWnd;
class InstanceLock;

struct StartOptions {
    QString recoveryFolder;             // empty: the user's recovery folder
    const Doc::Clock* clock = nullptr;  // nullptr: the system clock
    bool showSplash = true;
};

// The program's start-up: splash, settings, update counter, recovery folder, edition, main
// window, instance lock, reopening of recovery copies, the file of the command line.
class CQuorvelApp final {
  public:
    explicit CQuorvelApp(Shell::Prompts& prompts, StartOptions options = {});
    ~CQuorvelApp();

    // Runs the start-up sequence with the arguments after the program's name. False: the
    // program ends at once with ExitCode().
    bool InitInstance(const QStringList& arguments);
    int ExitCode() const { return exitCode_; }

    Shell::CMainFrame* Frame() const { return frame_.get(); }
    QSettings& Settings() { return *settings_; }
    const QString& RecoveryFolderPath() const { return folder_; }
    int RunningMode() const { return mode_; }
    bool SplashShown() const { return splash_ != nullptr; }

  private:
    // Puts every question in front: the splash steps aside before a dialog or message shows.
    class SplashAwarePrompts;

    bool ReopenRecoveryCopy(const QString& file);

    std::unique_ptr<SplashAwarePrompts> prompts_;
    StartOptions options_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<CSplashWnd> splash_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<Shell::CMainFrame> frame_;
    QString folder_;
    int mode_ = -1;
    int exitCode_ = 0;
};

// main(): the application object, the start-up and the event loop.
int RunApplication(int argc, char** argv);

}  // namespace App
