/*
 * Registers the Help menu and help keys and does their work: showing the guide, opening the sample
 * forecast, the About box and the update check. Parts that depend on the surroundings are
 * std::function hooks; the constructor fills two of them, and the other two stay empty until the
 * owner sets them. Each hook is tested before it is called, so an empty one skips its step or
 * falls back to a default.
 */
#include "shell/HelpCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include "dialogs/UpdateDialog.h"
#include "document/Document.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/Edition.h"
#include "shell/HelpTopics.h"
#include "shell/HelpWindow.h"
#include "shell/Prompts.h"
#include "view/SheetView.h"

namespace Shell {

// Builds the candidate paths in order of preference and returns the first that is a regular file.
// With the program in /opt/app/bin, the first candidate is /opt/app/bin/../share/quorvel/sample/
// plus the name, returned as /opt/app/share/quorvel/sample/ plus the name.
QString SampleForecastPath(Database::Edition edition) {
    const QString name = QStringLiteral("harbour-cafe") +
                         QString::fromStdString(std::string(Doc::DefaultExtension(edition)));
    const QString relative = QStringLiteral("quorvel/sample/") + name;
    QStringList candidates{QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") +
                           relative};
    // May add none, one or several paths, in the order in which the platform ranks its data
    // folders.
    candidates += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, relative);
#ifdef QUORVEL_BUILD_SHARE_DIR
    // The macro must expand to a string literal, as it is joined to the next literal at compile
    // time.
    candidates.append(QStringLiteral(QUORVEL_BUILD_SHARE_DIR "/sample/") + name);
#endif
    // as_const keeps the loop from detaching the Qt list, which would copy it if it were shared.
    for (const QString& candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isFile()) return QDir::cleanPath(candidate);
    }
    return {};
}

// The settings are held by reference and must outlive this handler.
HelpCommands::HelpCommands(const CommandContext& context, QSettings& settings, QObject* parent)
    : CommandHandler(context, parent), settings_(settings) {
    // Settings and recovery folder are read when the check runs, not when the hook is made.
    checkForUpdates = [this] {
        return Dialog::RunUpdateCheck(
            settings_, QString::fromStdString(context_.document.RecoveryFolder()), context_.window);
    };
    samplePath = [this] { return SampleForecastPath(context_.edition); };
}

void HelpCommands::Register(CommandTable& table) {
    table_ = &table;
    const HelpTopic contents{QStringLiteral("index.html"), QStringLiteral("contents")};
    const auto started = [](const char* section) {
        return HelpTopic{QStringLiteral("getting-started.html"), QString::fromLatin1(section)};
    };
    table.Define({
        .id = Cmd::HelpTopics,
        .text = QStringLiteral("&Help Topics"),
        .picture = ThemePicture("help-contents"),
        .help = contents,
        .body = [this] { ShowHelp(HelpContentsUrl()); },
    });
    table.Define({
        .id = Cmd::OpenSampleForecast,
        .text = QStringLiteral("Open &Sample Forecast"),
        .picture = OwnPicture("open-sample"),
        .help = started("sample"),
        .body = [this] { OpenSample(); },
    });
    table.Define({
        .id = Cmd::AppAbout,
        .text = EditionOf(context_.edition).aboutText,
        .picture = ThemePicture("help-about"),
        .help = started("editions"),
        .body = [this] { context_.prompts.About(context_.window, context_.edition); },
    });
    // A started installer replaces the program: the window closes as Exit does (asking to save).
    // A program whose updates come with the system's packages has no such command.
    if (Dialog::SelfUpdate()) {
        table.Define({
            .id = Cmd::CheckForUpdates,
            .text = QStringLiteral("&Check For Updates"),
            .picture = ThemePicture("system-software-update"),
            .help = started("updates"),
            .body =
                [this] {
                    // The window closes only after a check that returned true; an empty hook or a
                    // false result leaves the program running.
                    if (checkForUpdates && checkForUpdates()) context_.window->close();
                },
        });
    }
    // The help keys, which work without a menu entry.
    table.Define({
        .id = Cmd::Help,
        .text = QStringLiteral("Help"),
        .keys = {Qt::Key_F1},
        .help = contents,
        .body = [this] { ShowHelp(HelpContentsUrl()); },
    });
    // The topic is worked out at the key press, so it reflects what the user is doing then;
    // without a contextTopic hook the contents page opens.
    table.Define({
        .id = Cmd::ContextHelp,
        .text = QStringLiteral("What's This?"),
        .keys = {Qt::SHIFT | Qt::Key_F1},
        .picture = ThemePicture("help-contextual"),
        .help = {QStringLiteral("index.html"), QStringLiteral("top")},
        .body = [this] { ShowHelp(contextTopic ? contextTopic() : HelpContentsUrl()); },
    });
}

// The window belongs to the main window and is reused between calls. window_ is a QPointer, so it
// turns null if the window is destroyed and the next call makes a new one. The icon is skipped
// when help is shown before Register has set table_.
void HelpCommands::ShowHelp(const QUrl& url) {
    if (window_ == nullptr) {
        window_ = new HelpWindow(context_.window);
        if (table_ != nullptr) window_->setWindowIcon(table_->Icon(Cmd::HelpTopics));
    }
    window_->ShowTopic(url);
}

// The order matters: the save prompt comes first, so a cancel leaves the open forecast and any
// edit in progress as they were, and the path is checked before anything is replaced.
bool HelpCommands::OpenSample() {
    if (saveModified && !saveModified()) return false;
    const QString path = samplePath ? samplePath() : QString();
    if (path.isEmpty()) {
        context_.prompts.Tell(context_.window, QStringLiteral("Quorvel"),
                              QStringLiteral("The sample forecast is not installed."));
        return false;
    }
    // An in-place edit must end while the document it belongs to is still open.
    context_.view.CommitEdit();
    // A result here means failure. Its detailed message is optional and shown first under its own
    // title; the final message follows in either case.
    if (const auto failure = context_.document.OpenCopy(path.toStdString())) {
        if (failure->message) {
            context_.prompts.Tell(context_.window, QString::fromStdString(failure->title),
                                  QString::fromStdString(*failure->message));
        }
        context_.prompts.Tell(context_.window, QStringLiteral("Quorvel"),
                              QString::fromStdString(failure->finalMessage));
        return false;
    }
    // Sent only after a successful open, so listeners refresh from the new document.
    emit Changed(Change::Document);
    emit Changed(Change::File);
    return true;
}

}  // namespace Shell
