#include "shell/StructureCommands.h"

#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/HideAndUnhide.h"
#include "shell/MenuLayout.h"

namespace Shell {

using Database::Level;

void StructureCommands::Register(CommandTable& table) {
    for (const Level level : MenuLevels(context_.edition)) {
        const LevelCommands ids = CommandsOf(level);
        HandleRemoval(table, ids.remove, level);
        table.Pending(ids.add);
        table.Pending(ids.edit);
        if (IsAdvanced()) {
            HandleHiding(table, context_, level,
                         [this](const Doc::Edit& edit) { return Apply(edit); });
        }
    }
    if (IsAdvanced()) table.Pending(Cmd::OffsetZeridodo);
}

}  // namespace Shell
