#pragma once

#include "shell/CommandHandler.h"

namespace Shell {

// The Zeridodo menu's structure: views, scenarios, companies and years (add, edit, remove, and in
// the Advanced edition hide and unhide) and the year offset. The editions without views, scenarios
// or companies have none of their commands. The removals, hides and unhides work; the commands
// of dialogs to come are pending.
class StructureCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

  private:
    // The add and edit commands of a level: their dialogs, then the edit through the document.
    void HandleAdd(CommandTable& table, Database::Level level);
    void HandleEdit(CommandTable& table, Database::Level level);
    void AddCompany();
    void EditCompany();
    void AddScenario();
    void EditScenario();
    void AddView();
    void EditView();
    void AddYear();
    void EditYear();
    void Offset();
    // A double click on a tab runs the Edit command of its level.
    void OnEditorRequested(int what);

    CommandTable* table_ = nullptr;
};

}  // namespace Shell
