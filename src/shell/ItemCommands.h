#pragma once

#include "shell/CommandHandler.h"

namespace Shell {

// The Item menu: add, merge, delete, hide and unhide a row (Edit Item waits for the item editor:
// pending). The row is the sheet's selected one at the sheet's position.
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
