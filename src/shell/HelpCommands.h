#pragma once

#include "shell/CommandHandler.h"

namespace Shell {

// The Help menu and its keys: the About box; help topics, context help and the update check
// are pending.
class HelpCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;
};

}  // namespace Shell
