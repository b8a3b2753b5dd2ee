#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "shell/CommandHandler.h"

namespace Shell::Cmd {
enum : int {
    ExportToExcel = 32783,
    Import = 32811,
};
}  // namespace Shell::Cmd

namespace Shell {

// The Zeridodo menu's export and import.
// - Export To Excel (Alt+X, every edition): a save dialog proposes the forecast's name with .xlsx
//   in the forecast's folder; the "Excel Export" dialog builds and writes the workbook on a
//   worker thread (Advanced: the view chosen, the one on screen preselected); the finished file
//   is opened with the desktop's spreadsheet program. The forecast is never changed.
// - Import (Alt+I, Standard and Advanced, on a real scenario, company and year): the "Quorvel
//   Importer"; OK imports the chosen month (an edit: recovery copy, recalculation, redraw).
class ExportImportCommands final : public CommandHandler {
    Q_OBJECT
  public:
    using CommandHandler::CommandHandler;
    void Register(CommandTable& table) override;

    // Opens a finished workbook with the desktop's program (QDesktopServices::openUrl); tests
    // put their own opener in its place so that nothing is opened. An empty opener restores it.
    using Opener = std::function<bool(const QUrl&)>;
    static void SetOpener(Opener opener);

    // The enable rule of Import for the sheet's position.
    bool ImportEnabled() const;

  private:
    void ExportToExcel();
    void Import();
    QString SuggestedWorkbookPath() const;
};

}  // namespace Shell
