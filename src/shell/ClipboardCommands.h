#pragma once

#include <optional>

#include "document/ClipboardEdits.h"
#include "shell/CommandHandler.h"

// The Edit menu's clipboard commands.
namespace Shell::Cmd {
enum : int {
    EditCopy = 57634,
    EditPaste = 57637,
    CopySheet = 32964,  // our own: Edit > Copy Sheet
};
}  // namespace Shell::Cmd

namespace Shell {

// Copy, Paste and Copy Sheet of the Edit menu. Copy puts the selected line's figures on the
// clipboard (text and HTML); Paste writes the clipboard's figures into the selected line from its
// first month, or from the month of the cell editor that was open; Copy Sheet copies the year's
// sheet as a grid, or the graph page as a picture.
class ClipboardCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

    // The line of the selection that Copy and Paste act on.
    std::optional<Doc::SelectedLine> Line();
    // Where Paste starts: the cell of the cell editor open on the line when the command ran,
    // else the line's first Expected month. None when the line takes no figures.
    std::optional<Doc::SheetCell> PasteCell();

    void Copy();
    void Paste();
    void CopySheet();

  private:
    bool GraphShown() const;
};

}  // namespace Shell
