#pragma once

#include "shell/CommandHandler.h"

namespace Shell::Cmd {
enum : int {
    DisplayOptions = 32781,
};
}  // namespace Shell::Cmd

namespace Shell {

// Display Options (Alt+O). Advanced: the options over the years of the chosen scope, every
// change applied and shown at once, a scope box moving the sheet; enabled while the sheet shows
// a year. Standard and Basic: the three flags and the tax choice, written on OK only.
class DisplayOptionsCommand final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

  private:
    void RunAdvanced();
    void RunSimple();
};

}  // namespace Shell
