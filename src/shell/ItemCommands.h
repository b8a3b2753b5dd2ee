#pragma once

#include "shell/CommandHandler.h"

namespace Shell {

// The Item menu: edit, add, merge, delete, hide and unhide a row. All of them wait for the item
// editor and the hide and unhide dialogs: pending.
class ItemCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;
};

}  // namespace Shell
