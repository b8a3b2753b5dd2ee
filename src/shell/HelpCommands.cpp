#include "shell/HelpCommands.h"

#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/Prompts.h"

namespace Shell {

void HelpCommands::Register(CommandTable& table) {
    table.Handle(Cmd::AppAbout,
                 [this] { context_.prompts.About(context_.window, context_.edition); });
    for (const int id : {Cmd::HelpTopics, Cmd::CheckForUpdates, Cmd::Help, Cmd::ContextHelp})
        table.Pending(id);
}

}  // namespace Shell
