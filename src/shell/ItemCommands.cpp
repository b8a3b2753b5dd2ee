#include "shell/ItemCommands.h"

#include "shell/CommandTable.h"
#include "shell/Commands.h"

namespace Shell {

void ItemCommands::Register(CommandTable& table) {
    for (const int id : {Cmd::EditItem, Cmd::AddItem, Cmd::MergeItem, Cmd::DeleteItem,
                         Cmd::HideItem, Cmd::UnhideItem})
        table.Pending(id);
}

}  // namespace Shell
