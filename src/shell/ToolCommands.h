#pragma once

#include <QString>

#include "shell/CommandHandler.h"

namespace Shell {

// The font toolbar's edits of the sheet's font, font size and zoom.
class ToolCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

    void SetFontName(const QString& face);
    void SetFontSize(int points);
    void SetZoom(int percent);
};

}  // namespace Shell
