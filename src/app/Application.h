#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

#include "document/Document.h"
#include "model/Names.h"
#include "shell/MainWindow.h"
#include "shell/Prompts.h"

namespace App {

class SplashWindow;
class InstanceLock;

struct StartOptions {
    QString recoveryFolder;             // empty: the user's recovery folder
    const Doc::Clock* clock = nullptr;  // nullptr: the system clock
    bool showSplash = true;
};

// The program's start-up: splash, settings, update counter, recovery folder, edition, main
// window, instance lock, reopening of recovery copies, the file of the command line.
class Application final {
  public:
    explicit Application(Shell::Prompts& prompts, StartOptions options = {});
    ~Application();

    // Runs the start-up sequence with the arguments after the program's name. False: the
    // program ends at once with ExitCode().
    bool InitInstance(const QStringList& arguments);
    int ExitCode() const { return exitCode_; }

    Shell::MainWindow* Frame() const { return frame_.get(); }
    QSettings& Settings() { return *settings_; }
    const QString& RecoveryFolderPath() const { return folder_; }
    // The edition chosen at start (Advanced until one is chosen).
    Database::Edition GetEdition() const { return edition_; }
    bool SplashShown() const { return splash_ != nullptr; }

  private:
    // Puts every question in front: the splash steps aside before a dialog or message shows.
    class SplashAwarePrompts;

    bool ReopenRecoveryCopy(const QString& file);

    std::unique_ptr<SplashAwarePrompts> prompts_;
    StartOptions options_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<Shell::MainWindow> frame_;
    QString folder_;
    Database::Edition edition_ = Database::Edition::Advanced;
    int exitCode_ = 0;
};

// main(): the application object, the start-up and the event loop.
int RunApplication(int argc, char** argv);

}  // namespace App
