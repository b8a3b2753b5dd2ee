#pragma once

#include "shell/CommandHandler.h"

// The Item menu's commands but Edit Item (ItemEditorCommand).
namespace Shell::Cmd {
enum : int {
    AddItem = 32776,
    MergeItem = 32872,
    DeleteItem = 32778,
    HideItem = 32779,
    UnhideItem = 32780,
};
}  // namespace Shell::Cmd

namespace Shell {

// The Item menu: add, merge, delete, hide and unhide a row (Edit Item is the item editor's:
// ItemEditorCommand). The row is the sheet's selected one at the sheet's position.
class ItemCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

  private:
    // The selected row at the sheet's position (view, scenario, company, year, type, item).
    Database::EntityAddress SelectedRow() const;
    void AddItem();
    void DeleteItem();
    void MergeItem();
    void HideItem();
    void UnhideItem();
};

}  // namespace Shell
