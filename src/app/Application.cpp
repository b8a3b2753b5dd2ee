#include "app/Application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/QtPrompts.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "shell/Edition.h"

namespace App {

CQuorvelApp::CQuorvelApp(Shell::Prompts& prompts, StartOptions options)
    : prompts_(prompts), options_(std::move(options)) {}

CQuorvelApp::~CQuorvelApp() = default;

bool CQuorvelApp::InitInstance(const QStringList& arguments) {
    // The picture stays until the first document is attached to the main window.
    if (options_.showSplash) {
        splash_ = std::make_unique<CSplashWnd>(2);
        splash_->show();
        QApplication::processEvents();
    }
    settings_ = std::make_unique<QSettings>(Shell::OrganisationName(), Shell::ApplicationTitle());

    if (AdvanceUpdateCount(*settings_) == 0 && RunUpdateCheck()) {
        exitCode_ = 0;
        return false;
    }

    folder_ = options_.recoveryFolder.isEmpty() ? RecoveryFolder() : options_.recoveryFolder;
    if (!folder_.isEmpty() && !folder_.endsWith(QLatin1Char('/'))) folder_ += QLatin1Char('/');
    if (!folder_.isEmpty()) MakePrivateFolder(folder_);

    const CommandLine commandLine = ParseCommandLine(arguments);
    mode_ = commandLine.edition;
    if (mode_ < 0) {
        if (splash_) splash_->hide();
        mode_ = prompts_.SelectMode();
        if (mode_ < 0) {
            exitCode_ = 0;
            return false;
        }
        if (splash_) splash_->show();
    }
    if (splash_) {
        // The picture names the edition now that it is known.
        splash_ = std::make_unique<CSplashWnd>(mode_);
        splash_->show();
        QApplication::processEvents();
    }

    frame_ = std::make_unique<Shell::CMainFrame>(mode_, prompts_, *settings_, folder_.toStdString(),
                                                 options_.clock);
    lock_ = std::make_unique<InstanceLock>();

    bool opened = ReopenRecoveryCopy(commandLine.file);
    if (!opened) {
        opened = commandLine.file.isEmpty() ? frame_->NewDocument()
                                            : frame_->OpenDocument(commandLine.file);
    }
    if (!opened) {
        exitCode_ = 1;
        return false;
    }

    if (frame_->RestorePlacement()) {
        frame_->showMaximized();
    } else {
        frame_->show();
    }
    splash_.reset();
    frame_->activateWindow();
    return true;
}

bool CQuorvelApp::ReopenRecoveryCopy(const QString& file) {
    if (folder_.isEmpty()) return false;
    if (!file.isEmpty()) {
        const QString copy = folder_ + QFileInfo(file).fileName() + QStringLiteral("-ar");
        return QFileInfo(copy).isFile() && frame_->OpenDocument(copy, false);
    }
    const QString pattern =
        QStringLiteral("*") + Shell::EditionOf(mode_).defaultExtension + QStringLiteral("-ar");
    const QStringList copies =
        QDir(folder_).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : copies) {
        if (frame_->OpenDocument(folder_ + name, false)) return true;
    }
    return false;
}

int RunApplication(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(Shell::OrganisationName());
    QApplication::setApplicationName(Shell::ApplicationTitle());
    QApplication::setApplicationVersion(Shell::VersionText());
    QApplication::setDesktopFileName(QStringLiteral("quorvel"));
    QApplication::setWindowIcon(Shell::AppIcon(2));
    QtPrompts prompts;
    CQuorvelApp app(prompts);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments)) return app.ExitCode();
    return QApplication::exec();
}

}  // namespace App
