#include "shell/HelpCommands.h"

#include <QSettings>
#include <QString>

#include "dialogs/UpdateDialog.h"
#include "document/Document.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/Prompts.h"

namespace Shell {

HelpCommands::HelpCommands(const CommandContext& context, QSettings& settings, QObject* parent)
    : CommandHandler(context, parent), settings_(settings) {
    checkForUpdates = [this] {
        return Dialog::RunUpdateCheck(
            settings_, QString::fromStdString(context_.document.RecoveryFolder()), context_.window);
    };
}

void HelpCommands::Register(CommandTable& table) {
    table.Handle(Cmd::AppAbout,
                 [this] { context_.prompts.About(context_.window, context_.edition); });
    // A started installer replaces the program: the window closes as Exit does (asking to save).
    table.Handle(Cmd::CheckForUpdates, [this] {
        if (checkForUpdates && checkForUpdates()) context_.window->close();
    });
    for (const int id : {Cmd::HelpTopics, Cmd::Help, Cmd::ContextHelp})
        table.Pending(id);
}

}  // namespace Shell
