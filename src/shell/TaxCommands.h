#pragma once

#include "shell/CommandHandler.h"

namespace Shell::Cmd {
enum : int {
    TaxSetup = 32782,
};
}  // namespace Shell::Cmd

namespace Shell {

// Tax Setup (Alt+T, every edition, always enabled): the tax types, their periods and codes. An
// open in-place edit is accepted first (the table's precondition); each change the dialog writes
// shows on the sheet at once, recalculated.
class TaxCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

  private:
    void TaxSetup();
};

}  // namespace Shell
