#pragma once

#include "shell/CommandHandler.h"

// The Graph menu's commands.
namespace Shell::Cmd {
enum : int {
    GraphSetup = 32835,
    AddGraph = 32830,
    EditGraph = 32831,
    RemoveGraph = 32832,
    HideGraph = 32833,
    UnhideGraph = 32834,
};
}  // namespace Shell::Cmd

namespace Shell {

// The Graph menu of the Advanced edition: Graph Setup (also a double click on the graph page),
// Add Graph, Edit Graph (also a double click on a graph tab), Remove, Hide and Unhide Graph.
class GraphCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

  private:
    void Setup();
    void Add();
    void Rename();
    void OnEditorRequested(int what);

    CommandTable* table_ = nullptr;
};

}  // namespace Shell
