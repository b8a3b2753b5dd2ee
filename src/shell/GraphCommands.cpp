#include "shell/GraphCommands.h"

#include "shell/CommandTable.h"
#include "shell/Commands.h"

namespace Shell {

void GraphCommands::Register(CommandTable& table) {
    if (!IsAdvanced()) return;
    HandleRemoval(table, Cmd::RemoveGraph, Database::Level::Graph);
    for (const int id :
         {Cmd::GraphSetup, Cmd::AddGraph, Cmd::EditGraph, Cmd::HideGraph, Cmd::UnhideGraph})
        table.Pending(id);
}

}  // namespace Shell
