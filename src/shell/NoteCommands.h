#pragma once

#include "shell/CommandHandler.h"

namespace Shell {

// The Note menu of the Advanced edition: edit, add, delete, hide and unhide a note. All of them
// wait for the note dialogs: pending.
class NoteCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;
};

}  // namespace Shell
