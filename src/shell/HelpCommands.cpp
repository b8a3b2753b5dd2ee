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
#include "shell/HelpTopics.h"
#include "shell/HelpWindow.h"
#include "shell/Prompts.h"
#include "view/SheetView.h"

namespace Shell {

QString SampleForecastPath(Database::Edition edition) {
    const QString name = QStringLiteral("harbour-cafe") +
                         QString::fromStdString(std::string(Doc::DefaultExtension(edition)));
    const QString relative = QStringLiteral("quorvel/sample/") + name;
    QStringList candidates{QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") +
                           relative};
    candidates += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, relative);
#ifdef QUORVEL_BUILD_SHARE_DIR
    candidates.append(QStringLiteral(QUORVEL_BUILD_SHARE_DIR "/sample/") + name);
#endif
    for (const QString& candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isFile()) return QDir::cleanPath(candidate);
    }
    return {};
}

HelpCommands::HelpCommands(const CommandContext& context, QSettings& settings, QObject* parent)
    : CommandHandler(context, parent), settings_(settings) {
    checkForUpdates = [this] {
        return Dialog::RunUpdateCheck(
            settings_, QString::fromStdString(context_.document.RecoveryFolder()), context_.window);
    };
    samplePath = [this] { return SampleForecastPath(context_.edition); };
}

void HelpCommands::Register(CommandTable& table) {
    table.Handle(Cmd::AppAbout,
                 [this] { context_.prompts.About(context_.window, context_.edition); });
    // A started installer replaces the program: the window closes as Exit does (asking to save).
    // A program whose updates come with the system's packages has no such command.
    if (Dialog::SelfUpdate()) {
        table.Handle(Cmd::CheckForUpdates, [this] {
            if (checkForUpdates && checkForUpdates()) context_.window->close();
        });
    }
    table.Handle(Cmd::HelpTopics, [this] { ShowHelp(HelpContentsUrl()); });
    table.Handle(Cmd::Help, [this] { ShowHelp(HelpContentsUrl()); });
    table.Handle(Cmd::ContextHelp,
                 [this] { ShowHelp(contextTopic ? contextTopic() : HelpContentsUrl()); });
    table.Handle(Cmd::OpenSampleForecast, [this] { OpenSample(); });
}

void HelpCommands::ShowHelp(const QUrl& url) {
    if (window_ == nullptr) window_ = new HelpWindow(context_.window);
    window_->ShowTopic(url);
}

bool HelpCommands::OpenSample() {
    if (saveModified && !saveModified()) return false;
    const QString path = samplePath ? samplePath() : QString();
    if (path.isEmpty()) {
        context_.prompts.Tell(context_.window, QStringLiteral("Quorvel"),
                              QStringLiteral("The sample forecast is not installed."));
        return false;
    }
    context_.view.CommitEdit();
    if (const auto failure = context_.document.OpenCopy(path.toStdString())) {
        if (failure->message) {
            context_.prompts.Tell(context_.window, QString::fromStdString(failure->title),
                                  QString::fromStdString(*failure->message));
        }
        context_.prompts.Tell(context_.window, QStringLiteral("Quorvel"),
                              QString::fromStdString(failure->finalMessage));
        return false;
    }
    emit Changed(Change::Document);
    emit Changed(Change::File);
    return true;
}

}  // namespace Shell
