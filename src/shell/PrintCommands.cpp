/*
 * Prints the forecast, previews it, prints its summary and writes it as a PDF. These four paths
 * start by asking which positions to output, and that step also commits the open cell edit and
 * refuses figures too large to calculate. Print, preview and summary share one printer object, so
 * what is set up on it carries over to the next job. Fit and orientation live in the preferences
 * while the margins belong to the document, and page setup writes to both.
 */
#include "shell/PrintCommands.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QSettings>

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

namespace {

// The page choices in the preferences (not in the forecast).
constexpr auto kFitWidth = "PageSetup/FitWidth";
constexpr auto kFitMonths = "PageSetup/FitMonths";
constexpr auto kPortrait = "PageSetup/Portrait";

}  // namespace

// The stored orientation is put on the printer once here; later changes reach it through
// PageSetup() or the system dialogs.
PrintCommands::PrintCommands(const CommandContext& context, QSettings& settings, QObject* parent)
    : CommandHandler(context, parent), settings_(settings), printer_(QPrinter::HighResolution) {
    // The sheet is wide: landscape until the user picks otherwise.
    printer_.setPageOrientation(PageChoices().portrait ? QPageLayout::Portrait
                                                       : QPageLayout::Landscape);
}

// Read from the preferences on each call, so a change made in page setup counts for the next
// output without being passed along.
Platform::PageOptions PrintCommands::PageChoices() const {
    Platform::PageOptions options;
    options.fit.fitWidth = settings_.value(QString::fromLatin1(kFitWidth), false).toBool();
    const int months = settings_.value(QString::fromLatin1(kFitMonths), 0).toInt();
    // Only 3, 4, 6 and 12 months are accepted. A stored 5, or text that is not a number, becomes
    // 0, the same as when nothing is stored.
    options.fit.months = months == 3 || months == 4 || months == 6 || months == 12 ? months : 0;
    options.portrait = settings_.value(QString::fromLatin1(kPortrait), false).toBool();
    return options;
}

void PrintCommands::Register(CommandTable& table) {
    // The print commands share one help page and differ only in the section, so the section name
    // is all each definition passes.
    const auto section = [](const char* name) {
        return HelpTopic{QStringLiteral("printing.html"), QString::fromLatin1(name)};
    };
    table.Define({
        .id = Cmd::Print,
        .text = QStringLiteral("&Print..."),
        .keys = {QKeySequence::Print},
        .picture = ThemePicture("document-print"),
        .help = section("print"),
        .body = [this] { Print(); },
    });
    table.Define({
        .id = Cmd::PrintPreview,
        .text = QStringLiteral("Print Pre&view"),
        .picture = ThemePicture("document-print-preview"),
        .help = section("print"),
        .body = [this] { Preview(); },
    });
    table.Define({
        .id = Cmd::PrintSummary,
        .text = QStringLiteral("Print &Summary..."),
        .picture = ThemePicture("document-print"),
        .help = section("summary"),
        .body = [this] { PrintSummary(); },
    });
    table.Define({
        .id = Cmd::PrintSetup,
        .text = QStringLiteral("P&rint Setup..."),
        .help = section("setup"),
        .body = [this] { PrintSetup(); },
    });
    table.Define({
        .id = Cmd::PageSetup,
        .text = QStringLiteral("Page Set&up"),
        .picture = ThemePicture("document-page-setup"),
        .help = section("setup"),
        .body = [this] { PageSetup(); },
    });
    table.Define({
        .id = Cmd::ExportPdf,
        .text = QStringLiteral("Export P&DF..."),
        .picture = ThemePicture("document-export"),
        .help = section("pdf"),
        .body = [this] { ExportPdf(); },
    });
}

// No value means the user cancelled or the output was refused; an empty list means the choice was
// made but nothing is marked. Callers have to test for the missing value before they use the list.
std::optional<std::vector<EntityAddress>> PrintCommands::ChoosePositions() {
    // A cell still being edited is committed first so that its value is in the figures; if the
    // commit fails, nothing is output.
    if (!context_.view.CommitEdit()) return std::nullopt;
    // Figures too large to calculate are never printed: the user is told instead.
    if (Database::CalculationTooLarge(context_.document.Calculated())) {
        context_.prompts.Tell(context_.window, QStringLiteral("Quorvel"),
                              QString::fromUtf8(Database::kFiguresTooLarge));
        return std::nullopt;
    }
    auto& root = context_.document.Root();
    // Lets the options dialogs open page setup from within. That can change the document's margins
    // while the options dialog is still open, and they stay changed if the options are then
    // cancelled.
    const auto pageSetup = [this] { PageSetup(); };
    if (context_.edition == Database::Edition::Advanced) {
        Dialog::PrintOptionsAdvancedDialog dialog(root, pageSetup, context_.window);
        const bool accepted = Dialog::Run(dialog) == QDialog::Accepted;
        // The outline is kept either way; the ticks only when confirmed.
        std::optional<Doc::PrintSelection> ticks;
        if (accepted) ticks = dialog.Selection();
        // Applied before the cancel is acted on, because the outline is kept in both cases. After
        // a cancel, ticks holds no value, so the edit carries only the layout and the shown tree.
        const auto result = context_.document.Apply(
            Doc::SetPrintOptions(dialog.Layout(), std::move(ticks), dialog.ShownTree()));
        if (result.changed) emit Changed(Change::Forecast);
        if (!accepted) return std::nullopt;
        // Read from the document after the edit above, so the positions follow the ticks just
        // confirmed.
        return Display::AdvancedPrintPositions(root);
    }
    const EntityAddress position = context_.view.Position();
    // The three scope choices come from the last confirmed dialog. The last two values are
    // placeholders, replaced just below according to what the window shows.
    Dialog::PrintOptionsSimpleDialog::Choice initial{choice_.allScenarios, choice_.allCompanies,
                                                     choice_.allYears, true, false};
    // With a year open, sheets are preset and graphs are not; without a year it is the other way
    // round.
    initial.sheets = position.year != EntityAddress::NoIndex;
    initial.graphs = position.year == EntityAddress::NoIndex;
    Dialog::PrintOptionsSimpleDialog dialog(context_.edition, initial, pageSetup, context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return std::nullopt;
    const auto chosen = dialog.Chosen();
    // Remembered only after a confirmed dialog, so a cancel leaves the earlier choice as the next
    // preset.
    choice_ = Display::SimplePrintChoice{chosen.allScenarios, chosen.allCompanies, chosen.allYears,
                                         chosen.sheets, chosen.graphs};
    return Display::SimplePrintPositions(context_.document.Calculated(), context_.edition, choice_,
                                         position);
}

// The printer is a parameter because the preview hands over the one it paints on, while Print()
// passes printer_. Returns the number of pages, or 0 when painting cannot begin on the printer.
int PrintCommands::PrintOn(QPrinter& printer, const std::vector<EntityAddress>& positions) {
    const auto& root = context_.document.Calculated();
    Display::PrintJob job(root, context_.document.Fields(), context_.edition, positions,
                          Display::SheetOutline(root.GetPrintLayout()));
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    // Only the fit is taken from the page choices here; the orientation is already a setting of
    // the printer.
    const int pages = Platform::PrintJobPages(painter, printer, job,
                                              Platform::DocumentMargins(root), PageChoices().fit);
    painter.end();
    return pages;
}

void PrintCommands::Print() {
    const auto positions = ChoosePositions();
    // Nothing marked: nothing is printed.
    if (!positions || positions->empty()) return;
    // The dialog works directly on printer_, so the printer and options picked here are still set
    // for the next job.
    QPrintDialog dialog(&printer_, context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    PrintOn(printer_, *positions);
}

void PrintCommands::Preview() {
    const auto positions = ChoosePositions();
    if (!positions || positions->empty()) return;
    QPrintPreviewDialog preview(&printer_, context_.window);
    preview.setObjectName(QStringLiteral("printPreview"));
    // The preview can ask for painting more than once, for example after a change of orientation,
    // and each request runs the whole job again for the same positions. Capturing them by
    // reference holds because the preview is a local declared after them and is destroyed first.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, &positions](QPrinter* printer) { PrintOn(*printer, *positions); });
    Dialog::Run(preview);
}

// The summary page of each scenario and company the print options choose, on the printer.
void PrintCommands::PrintSummary() {
    // Uses the same choice of positions as the full print, including its refusal of figures that
    // are too large.
    const auto positions = ChoosePositions();
    if (!positions || positions->empty()) return;
    QPrintDialog dialog(&printer_, context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    const auto& root = context_.document.Calculated();
    QPainter painter;
    if (!painter.begin(&printer_)) return;
    // Takes the document's margins but not the fit from the page choices, which applies to the
    // sheets.
    Platform::PrintSummaryPages(painter, printer_, root, context_.document.Fields(),
                                context_.edition, *positions, Platform::DocumentMargins(root));
    painter.end();
}

void PrintCommands::PrintSetup() {
    // The dialog's result needs no check, since an accepted dialog has already written its
    // settings to printer_. They are not stored in the preferences, unlike those of PageSetup().
    QPageSetupDialog dialog(&printer_, context_.window);
    Dialog::Run(dialog);
}

// Fit and orientation go to the preferences and so hold for whichever forecast is open; the
// margins go into the document as an edit.
void PrintCommands::PageSetup() {
    auto& root = context_.document.Root();
    const Display::Margins margins = Platform::DocumentMargins(root);
    const auto choices = PageChoices();
    Dialog::PageSetupDialog dialog(
        margins.left, margins.top, margins.right, margins.bottom,
        Dialog::PageSetupDialog::Fit{choices.fit.fitWidth, choices.fit.months, choices.portrait},
        context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    const auto chosen = dialog.Chosen();
    settings_.setValue(QString::fromLatin1(kFitWidth), chosen.fitWidth);
    settings_.setValue(QString::fromLatin1(kFitMonths), chosen.months);
    settings_.setValue(QString::fromLatin1(kPortrait), chosen.portrait);
    // The printer was given its orientation in the constructor, so a new choice has to be set on
    // it here as well as stored.
    printer_.setPageOrientation(chosen.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    const Display::Margins m{dialog.Left(), dialog.Top(), dialog.Right(), dialog.Bottom()};
    // Unchanged margins end here, so confirming the dialog for a new fit alone does not touch the
    // forecast.
    if (m.left == margins.left && m.top == margins.top && m.right == margins.right &&
        m.bottom == margins.bottom)
        return;
    if (context_.document.Apply(Doc::SetPageMargins(m.left, m.top, m.right, m.bottom)).changed)
        emit Changed(Change::Forecast);
}

void PrintCommands::ExportPdf() {
    const auto positions = ChoosePositions();
    if (!positions) return;
    const QString name = QString::fromStdString(context_.document.Title()) + QStringLiteral(".pdf");
    // startFolder is an optional callback: without one, the bare file name is suggested, such as
    // "Plan.pdf" for a forecast titled "Plan".
    const QString suggested = startFolder ? QDir(startFolder()).filePath(name) : name;
    const QString path = context_.prompts.AskSaveFile(
        context_.window, QStringLiteral("PDF Files (*.pdf)"), suggested);
    // An empty path means that no file was chosen.
    if (path.isEmpty()) return;
    // The PDF never replaces the forecast it is printed from.
    if (Persistence::SameFile(path.toStdString(), context_.document.PathName())) {
        context_.prompts.Tell(context_.window, QStringLiteral("Error"),
                              QStringLiteral("%1 is the forecast's own file: choose another name "
                                             "for the PDF.")
                                  .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // No printer_ is involved here, so the page choices are passed whole, orientation included,
    // whereas PrintOn() needs only the fit.
    const auto result =
        Platform::WritePdf(path, context_.document.Calculated(), context_.document.Fields(),
                           context_.edition, *positions, PageChoices());
    if (!result.ok) context_.prompts.Tell(context_.window, QStringLiteral("Error"), result.error);
}

}  // namespace Shell
