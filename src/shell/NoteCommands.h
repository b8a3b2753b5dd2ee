#pragma once

#include "model/EntityAddress.h"
#include "shell/CommandHandler.h"

// The Note menu's commands.
namespace Shell::Cmd {
enum : int {
    EditNote = 32882,
    AddNote = 32883,
    DeleteNote = 32884,
    HideNote = 32885,
    UnhideNote = 32886,
};
}  // namespace Shell::Cmd

namespace Shell {

// The Note menu of the Advanced edition. Edit Note on the selected note and Add Note on the
// sheet's year (preset with its selected row) open the Add/Edit Note dialog; Delete Note asks
// first; Hide Note runs the Hide For dialog on the selected note; Unhide Note the Unhide dialog
// over the year's hidden notes. A note that goes (deleted, hidden) is no longer selected.
class NoteCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

    // The double click on a note: Edit Note on it, inside the command boundary.
    void EditNoteAt(const Database::EntityAddress& note);

  private:
    // The sheet's year (view, scenario, company, year), or a default address.
    Database::EntityAddress Year() const;
    bool HasYear() const;
    bool NoteSelected() const;
    void Open(int position);

    CommandTable* table_ = nullptr;
};

}  // namespace Shell
