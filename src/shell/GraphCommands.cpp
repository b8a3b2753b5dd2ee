#include "shell/GraphCommands.h"

#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/HideAndUnhide.h"

namespace Shell {

void GraphCommands::Register(CommandTable& table) {
    if (!IsAdvanced()) return;
    HandleRemoval(table, Cmd::RemoveGraph, Database::Level::Graph);
    HandleHiding(table, context_, Database::Level::Graph,
                 [this](const Doc::Edit& edit) { return Apply(edit); });
    for (const int id : {Cmd::GraphSetup, Cmd::AddGraph, Cmd::EditGraph})
        table.Pending(id);
}

}  // namespace Shell
