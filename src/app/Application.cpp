/*
 * Starts the desktop program and hands over to the Qt event loop. RunApplication answers
 * informational options, sets up QApplication and runs InitInstance, which goes from splash to
 * settings, recovery folder, update check, edition, main window and first document. A step that
 * ends the start leaves its status in exitCode_, and the event loop is then not entered. The
 * splash is shared with the prompt wrapper, so that questions asked during these steps are not
 * hidden behind it.
 */
#include "app/Application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "app/QtPrompts.h"
#include "app/SplashWindow.h"
#include "app/Startup.h"
#include "dialogs/UpdateDialog.h"
#include "shell/Edition.h"

namespace App {

// Passes each call to the caller's prompts, first hiding the splash for the edition, region and
// message questions; the file choosers and the About box leave it alone. It refers to the owning
// pointer rather than to the window, because InitInstance replaces the splash once and finally
// resets it.
class Application::SplashAwarePrompts final : public Shell::Prompts {
  public:
    SplashAwarePrompts(Shell::Prompts& user, std::unique_ptr<SplashWindow>& splash)
        : user_(user), splash_(splash) {}
    std::optional<Database::Edition> SelectMode() override {
        Aside();
        return user_.SelectMode();
    }
    int AskRegion(int stored, QWidget* parent) override {
        Aside();
        return user_.AskRegion(stored, parent);
    }
    void Tell(QWidget* parent, const QString& caption, const QString& text) override {
        Aside();
        user_.Tell(parent, caption, text);
    }
    Answer Ask(QWidget* parent, const QString& caption, const QString& text, bool cancel) override {
        Aside();
        return user_.Ask(parent, caption, text, cancel);
    }
    Answer AskWarning(QWidget* parent, const QString& caption, const QString& text) override {
        Aside();
        return user_.AskWarning(parent, caption, text);
    }
    QString AskOpenFile(QWidget* parent, const QString& filter, const QString& folder) override {
        return user_.AskOpenFile(parent, filter, folder);
    }
    QString AskExistingFile(QWidget* parent, const QString& caption, const QString& filters,
                            const QString& start) override {
        return user_.AskExistingFile(parent, caption, filters, start);
    }
    QString AskSaveFile(QWidget* parent, const QString& filter, const QString& suggested) override {
        return user_.AskSaveFile(parent, filter, suggested);
    }
    void About(QWidget* parent, Database::Edition edition) override {
        user_.About(parent, edition);
    }

  private:
    void Aside() {
        if (splash_) splash_->hide();
    }
    Shell::Prompts& user_;
    std::unique_ptr<SplashWindow>& splash_;
};

// The wrapper keeps a reference to prompts, so the caller's object must outlive this one.
Application::Application(Shell::Prompts& prompts, StartOptions options)
    : prompts_(std::make_unique<SplashAwarePrompts>(prompts, splash_)),
      options_(std::move(options)) {}

Application::~Application() = default;

// Returns true once the main window is shown. False means the caller should exit with exitCode_: 0
// after a started installer or a cancelled edition choice, 1 when no document could be opened.
bool Application::InitInstance(const QStringList& arguments) {
    // The picture stays until the first document is attached to the main window.
    if (options_.showSplash) {
        splash_ = std::make_unique<SplashWindow>(Database::Edition::Advanced);
        splash_->show();
        // The event loop is not running yet, so the splash's paint events are delivered by hand.
        QApplication::processEvents();
    }
    settings_ = std::make_unique<QSettings>(Shell::OrganisationName(), Shell::ApplicationTitle());

    folder_ = options_.recoveryFolder.isEmpty() ? RecoveryFolder() : options_.recoveryFolder;
    // Later code joins folder and file name by plain concatenation, so the slash must be there. An
    // empty folder stays empty, as a lone slash would mean the root directory.
    if (!folder_.isEmpty() && !folder_.endsWith(QLatin1Char('/'))) folder_ += QLatin1Char('/');
    if (!folder_.isEmpty()) MakePrivateFolder(folder_);

    // Every eighth start asks the update server; a started installer ends this start. A program
    // whose updates come with the system's packages has no check and no counter.
    if (Dialog::SelfUpdate() && AdvanceUpdateCount(*settings_) == 0 &&
        Dialog::RunUpdateCheck(*settings_, folder_)) {
        exitCode_ = 0;
        return false;
    }

    const CommandLine commandLine = ParseCommandLine(arguments);
    std::optional<Database::Edition> chosen = commandLine.edition;
    if (!chosen) {
        chosen = prompts_->SelectMode();
        if (!chosen) {
            exitCode_ = 0;
            return false;
        }
    }
    edition_ = *chosen;
    if (splash_) {
        // The picture names the edition now that it is known.
        splash_ = std::make_unique<SplashWindow>(edition_);
        splash_->show();
        QApplication::processEvents();
    }

    // The window gets the wrapper, so a question raised while a document opens also hides the
    // splash.
    frame_ = std::make_unique<Shell::MainWindow>(edition_, *prompts_, *settings_,
                                                 folder_.toStdString(), options_.clock);
    lock_ = std::make_unique<InstanceLock>();

    // A recovery copy comes before the named file or a new document, which are used only if no
    // copy opens.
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
    // From here the wrapper finds no splash and simply forwards.
    splash_.reset();
    frame_->activateWindow();
    return true;
}

// Tries to open a recovery copy in the main window, so frame_ must exist. With a file named, only
// its own copy counts: /home/plan.cfa looks for plan.cfa-ar in the recovery folder. Without one,
// copies with this edition's extension are tried until one opens.
bool Application::ReopenRecoveryCopy(const QString& file) {
    if (folder_.isEmpty()) return false;
    if (!file.isEmpty()) {
        const QString copy = folder_ + QFileInfo(file).fileName() + QStringLiteral("-ar");
        return QFileInfo(copy).isFile() && frame_->OpenDocument(copy, false);
    }
    const QString pattern =
        QStringLiteral("*") + Shell::EditionOf(edition_).defaultExtension + QStringLiteral("-ar");
    // QDir::Hidden is needed to find copies whose names begin with a dot.
    const QStringList copies =
        QDir(folder_).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : copies) {
        if (frame_->OpenDocument(folder_ + name, false)) return true;
    }
    return false;
}

int RunApplication(int argc, char** argv) {
    // --help and --version answer before any window or display is needed.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<QString> text = InformationText(given)) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(Shell::OrganisationName());
    QApplication::setApplicationName(Shell::ApplicationTitle());
    QApplication::setApplicationVersion(Shell::VersionText());
    QApplication::setDesktopFileName(QStringLiteral("nz.co.quorvel.Quorvel"));
    QApplication::setWindowIcon(Shell::AppIcon(Database::Edition::Advanced));
    QtPrompts prompts;
    // Declared after application and prompts, so it is destroyed before both; its windows must be
    // gone before QApplication is.
    Application app(prompts);
    // Read back from Qt, which has removed the options it handles itself; the first entry is the
    // program's name.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments)) return app.ExitCode();
    return QApplication::exec();
}

}  // namespace App
