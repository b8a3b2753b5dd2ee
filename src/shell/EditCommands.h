#pragma once

#include <QString>

#include "shell/CommandHandler.h"

// The Edit menu's commands.
namespace Shell::Cmd {
enum : int {
    EditUndo = 57643,
    EditRedo = 57644,
};
}  // namespace Shell::Cmd

namespace Shell {

// The Edit menu: Undo and Redo of the document's changes, named after the change they take back
// or make again ("&Undo Edit Item 'Rent'"). The sheet goes back to its position where that
// still resolves; the window then shows the forecast as restored.
class EditCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

    // The menu texts: "&Undo" or "&Redo" followed by the change's name, the bare verb when there
    // is nothing to undo or redo.
    QString UndoText() const;
    QString RedoText() const;

    // Undo (back) or Redo: false when there was nothing to do.
    bool Step(bool back);
};

}  // namespace Shell
