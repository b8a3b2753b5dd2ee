#pragma once

#include "shell/CommandHandler.h"

namespace Shell {

// The Zeridodo menu's structure: views, scenarios, companies and years (add, edit, remove, and in
// the Advanced edition hide and unhide) and the year offset. The editions without views, scenarios
// or companies have none of their commands. The removals, hides and unhides work; the commands
// of dialogs to come are pending.
class StructureCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;
};

}  // namespace Shell
