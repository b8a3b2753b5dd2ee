#pragma once

#include "shell/CommandHandler.h"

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
