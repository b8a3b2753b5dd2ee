#pragma once

#include <functional>

#include "shell/CommandHandler.h"

class QSettings;

namespace Shell {

// The Help menu and its keys: the About box and the update check; help topics and context help
// are pending.
class HelpCommands final : public CommandHandler {
    Q_OBJECT
  public:
    HelpCommands(const CommandContext& context, QSettings& settings, QObject* parent = nullptr);
    void Register(CommandTable& table) override;

    // Runs the update check (the hook tests replace); true when an installer was started.
    std::function<bool()> checkForUpdates;

  private:
    QSettings& settings_;
};

}  // namespace Shell
