#pragma once

#include <QPrinter>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/PrintJob.h"
#include "platform/qt/PagePrinter.h"
#include "shell/CommandHandler.h"

class QSettings;

namespace Shell {

// Print, Print Preview, Print Setup, Page Setup and Export PDF of the File menu. A run asks the
// print options (the Advanced tree of positions, or the Standard and Basic All/Current choices),
// then prints the pages of those positions on the printer chosen, in the preview, or into a PDF
// file. The pages are drawn apart from the window, so the sheet keeps its position.
class PrintCommands final : public CommandHandler {
    Q_OBJECT
  public:
    PrintCommands(const CommandContext& context, QSettings& settings, QObject* parent = nullptr);

    void Register(CommandTable& table) override;

    void Print();
    void Preview();
    void PrintSummary();
    void PrintSetup();
    void PageSetup();
    void ExportPdf();

    // The printer the runs print on (its settings kept between runs).
    QPrinter& Printer() { return printer_; }
    // Draws the positions' pages on a printer (the preview's too); the pages drawn.
    int PrintOn(QPrinter& printer, const std::vector<Database::EntityAddress>& positions);

    // The page choices of the user's preferences: the fit to the page width and the orientation.
    Platform::PageOptions PageChoices() const;

    // The folder the PDF file is suggested in (the file commands' start folder); none: the
    // name alone.
    std::function<QString()> startFolder;

  private:
    // The print options dialog: the positions to print, or none when it was cancelled.
    std::optional<std::vector<Database::EntityAddress>> ChoosePositions();

    QSettings& settings_;
    QPrinter printer_;
    // The Standard and Basic All/Current choices of the previous run (Current the first time).
    Display::SimplePrintChoice choice_;
};

}  // namespace Shell
