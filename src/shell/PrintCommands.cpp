#include "shell/PrintCommands.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "dialogs/DialogRunner.h"
#include "dialogs/PrintDialogs.h"
#include "document/Document.h"
#include "model/FigureBounds.h"
#include "model/Money.h"
#include "model/PERT.h"
#include "platform/qt/PagePrinter.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/Prompts.h"
#include "view/SheetView.h"

namespace Shell {

using Database::EntityAddress;

PrintCommands::PrintCommands(const CommandContext& context, QObject* parent)
    : CommandHandler(context, parent), printer_(QPrinter::HighResolution) {
    // The sheet is wide: landscape until the user picks otherwise.
    printer_.setPageOrientation(QPageLayout::Landscape);
}

void PrintCommands::Register(CommandTable& table) {
    table.Handle(Cmd::Print, [this] { Print(); });
    table.Handle(Cmd::PrintPreview, [this] { Preview(); });
    table.Handle(Cmd::PrintSetup, [this] { PrintSetup(); });
    table.Handle(Cmd::PageSetup, [this] { PageSetup(); });
    table.Handle(Cmd::ExportPdf, [this] { ExportPdf(); });
}

void PrintCommands::Modified(const std::string& change) {
    context_.document.SetModifiedFlag(true, change);
    emit Changed(Change::Forecast);
}

std::optional<std::vector<EntityAddress>> PrintCommands::ChoosePositions() {
    if (!context_.view.CommitEdit()) return std::nullopt;
    // Figures too large to calculate are never printed: the user is told instead.
    if (Database::CalculationTooLarge(context_.document.Calculated())) {
        context_.prompts.Tell(context_.window, QStringLiteral("Quorvel"),
                              QString::fromUtf8(Database::kFiguresTooLarge));
        return std::nullopt;
    }
    auto& root = context_.document.Root();
    const auto pageSetup = [this] { PageSetup(); };
    if (context_.edition == Database::Edition::Advanced) {
        const auto before = Display::AdvancedPrintPositions(root);
        const int outline = root.GetPrintLayout();
        Dialog::PrintOptionsAdvancedDialog dialog(root, pageSetup, context_.window);
        const bool accepted = Dialog::Run(dialog) == QDialog::Accepted;
        if (Display::AdvancedPrintPositions(root) != before || root.GetPrintLayout() != outline)
            Modified("Print Options");
        if (!accepted) return std::nullopt;
        return Display::AdvancedPrintPositions(root);
    }
    const EntityAddress position = context_.view.Position();
    Dialog::PrintOptionsSimpleDialog::Choice initial{choice_.allScenarios, choice_.allCompanies,
                                                     choice_.allYears, true, false};
    initial.sheets = position.year != EntityAddress::NoIndex;
    initial.graphs = position.year == EntityAddress::NoIndex;
    Dialog::PrintOptionsSimpleDialog dialog(context_.edition, initial, pageSetup, context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return std::nullopt;
    const auto chosen = dialog.Chosen();
    choice_ = Display::SimplePrintChoice{chosen.allScenarios, chosen.allCompanies, chosen.allYears,
                                         chosen.sheets, chosen.graphs};
    return Display::SimplePrintPositions(context_.document.Calculated(), context_.edition, choice_,
                                         position);
}

int PrintCommands::PrintOn(QPrinter& printer, const std::vector<EntityAddress>& positions) {
    const auto& root = context_.document.Calculated();
    Display::PrintJob job(root, context_.document.Fields(), context_.edition, positions,
                          Display::SheetOutline(root.GetPrintLayout()));
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    const int pages =
        Platform::PrintJobPages(painter, printer, job, Platform::DocumentMargins(root));
    painter.end();
    return pages;
}

void PrintCommands::Print() {
    const auto positions = ChoosePositions();
    // Nothing marked: nothing is printed.
    if (!positions || positions->empty()) return;
    QPrintDialog dialog(&printer_, context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    PrintOn(printer_, *positions);
}

void PrintCommands::Preview() {
    const auto positions = ChoosePositions();
    if (!positions || positions->empty()) return;
    QPrintPreviewDialog preview(&printer_, context_.window);
    preview.setObjectName(QStringLiteral("printPreview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, &positions](QPrinter* printer) { PrintOn(*printer, *positions); });
    Dialog::Run(preview);
}

void PrintCommands::PrintSetup() {
    QPageSetupDialog dialog(&printer_, context_.window);
    Dialog::Run(dialog);
}

void PrintCommands::PageSetup() {
    auto& root = context_.document.Root();
    const Display::Margins margins = Platform::DocumentMargins(root);
    Dialog::PageSetupDialog dialog(margins.left, margins.top, margins.right, margins.bottom,
                                   context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    const Display::Margins m{dialog.Left(), dialog.Top(), dialog.Right(), dialog.Bottom()};
    if (m.left == margins.left && m.top == margins.top && m.right == margins.right &&
        m.bottom == margins.bottom)
        return;
    root.SetPageMargins(m.left, m.top, m.right, m.bottom);
    Modified("Page Setup");
}

void PrintCommands::ExportPdf() {
    const auto positions = ChoosePositions();
    if (!positions) return;
    const QString name = QString::fromStdString(context_.document.Title()) + QStringLiteral(".pdf");
    const QString suggested = startFolder ? QDir(startFolder()).filePath(name) : name;
    const QString path = context_.prompts.AskSaveFile(
        context_.window, QStringLiteral("PDF Files (*.pdf)"), suggested);
    if (path.isEmpty()) return;
    const auto result =
        Platform::WritePdf(path, context_.document.Calculated(), context_.document.Fields(),
                           context_.edition, *positions);
    if (!result.ok) context_.prompts.Tell(context_.window, QStringLiteral("Error"), result.error);
}

}  // namespace Shell
