#pragma once

#include "model/EntityAddress.h"
#include "shell/CommandHandler.h"

namespace Shell::Cmd {
enum : int {
    EditItem = 32777,
};
}  // namespace Shell::Cmd

namespace Shell {

// Edit Item (Alt+E) and the double click on a row: the item editor over the sheet's row. Every
// change the editor writes refreshes the window at once; every row it moves to is selected on
// the sheet.
class ItemEditorCommand final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

    // The editor over a row of the sheet (the double click), when Edit Item's rule holds there;
    // inside the command boundary.
    void EditRow(const Database::EntityAddress& row);

  private:
    void Open(const Database::EntityAddress& at);

    CommandTable* table_ = nullptr;  // the boundary a double click runs inside
};

}  // namespace Shell
