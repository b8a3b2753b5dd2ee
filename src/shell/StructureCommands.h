#pragma once

#include "shell/CommandHandler.h"

// The Zeridodo menu's structure commands.
namespace Shell::Cmd {
enum : int {
    AddYear = 32795,
    EditYear = 32796,
    RemoveYear = 32797,
    HideYear = 32792,
    UnhideYear = 32798,
    AddScenario = 32784,
    EditScenario = 32785,
    RemoveScenario = 32786,
    HideScenario = 32787,
    UnhideScenario = 32788,
    AddCompany = 32789,
    EditCompany = 32790,
    RemoveCompany = 32791,
    HideCompany = 32793,
    UnhideCompany = 32794,
    OffsetZeridodo = 32849,
    AddView = 32855,
    EditView = 32856,
    RemoveView = 32857,
    HideView = 32858,
    UnhideView = 32859,
};
}  // namespace Shell::Cmd

namespace Shell {

// The Zeridodo menu's structure: views, scenarios, companies and years (add, edit, remove, and in
// the Advanced edition hide and unhide) and the year offset. The editions without views, scenarios
// or companies have none of their commands.
class StructureCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

  private:
    // The add and edit commands of a level: their dialogs, then the edit through the document.
    CommandTable::Body Adding(Database::Level level);
    Behaviour Editing(Database::Level level);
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
