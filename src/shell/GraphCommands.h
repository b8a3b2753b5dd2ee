#pragma once

#include "shell/CommandHandler.h"

namespace Shell {

// The Graph menu of the Advanced edition: graph setup, add, edit, remove, hide and unhide. The
// removal, hide and unhide work; the commands of dialogs to come are pending.
class GraphCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;
};

}  // namespace Shell
