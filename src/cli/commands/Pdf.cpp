/*
 * Calculates a forecast and prints selected pages, or a summary of them, to a PDF file. The
 * edition decides how the page positions are chosen: Advanced uses print marks or the shown tabs,
 * the others a fixed choice of years with optional graphs. The positions then go to one of two
 * writers, which share the page options. Output problems are told apart by the number of pages, so
 * that having nothing to print counts as rejected input and not as a failed write.
 */
#include <memory>
#include <ostream>
#include <string>

#include "cli/ForecastCommand.h"
#include "display/PrintJob.h"
#include "platform/qt/HeadlessGui.h"
#include "platform/qt/PagePrinter.h"

namespace Cli {
namespace {

constexpr int kNo = Database::EntityAddress::NoIndex;

// Every shown year and then every shown graph of every shown company, scenario and view, in
// print order (the tabs a user sees; the views of a forecast whose every view tab is hidden).
std::vector<Database::EntityAddress> EveryShownPosition(const Database::CPERT& root) {
    // For a company with two shown years and one shown graph the result holds year 0, year 1 and
    // then graph 0. A hidden view, scenario or company drops everything beneath it.
    std::vector<Database::EntityAddress> out;
    // A forecast of one view hides its only view tab but shows the view.
    bool everyViewHidden = true;
    // Stays true only if no view is shown; in that case the loop below ignores the hidden flag of
    // views, as otherwise the list would be empty.
    for (int v = 0; v < root.GetViewCount(); ++v)
        everyViewHidden = everyViewHidden && root.FindView(v)->IsHidden();
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const auto* view = root.FindView(v);
        if (view == nullptr || (view->IsHidden() && !everyViewHidden)) continue;
        // Starts at -1 to put the combined scenario first; where there is none the lookup gives
        // null and is skipped.
        for (int s = -1; s < view->GetScenarioCount(); ++s) {
            const auto* scenario = view->FindScenario(s);
            if (scenario == nullptr || scenario->IsHidden()) continue;
            // The consolidated company comes first in the same way, at index -1.
            for (int c = -1; c < scenario->GetCompanyCount(); ++c) {
                const auto* company = scenario->FindCompany(c);
                if (company == nullptr || company->IsHidden()) continue;
                for (int y = 0; y < company->GetYearCount(); ++y) {
                    if (!company->FindYear(y)->IsHidden()) out.emplace_back(v, s, c, y, kNo, kNo);
                }
                // Graphs are listed once per company, with the first year deciding which are
                // shown. Their addresses carry no year, which sets them apart from year pages.
                const auto* first = company->FindYear(0);
                for (int g = 0; first != nullptr && g < first->GetGraphCount(); ++g) {
                    if (!first->graphs.Find(g)->IsHidden())
                        out.emplace_back(v, s, c, kNo, kNo, kNo, g);
                }
            }
        }
    }
    return out;
}

// Reads the forecast without saving it; the only file written is the PDF.
class PdfCommand final : public ForecastCommand {
  public:
    PdfCommand()
        : ForecastCommand(
              {"pdf",
               R"(  pdf FILE OUT.pdf [--all] [--graphs] [--edition adv|std|bas]
      [--fit-months N|auto] [--portrait] [--summary]
                     print the forecast's pages to a PDF file
)",
               R"(Usage: quorvel-cli pdf FILE OUT.pdf [--all] [--graphs] [--edition adv|std|bas]
                        [--fit-months N|auto] [--portrait] [--summary]
Calculates the forecast and prints it to OUT.pdf on A4 landscape pages (--portrait: upright)
with the forecast's page margins (10 mm where none were set) and print outline, as the Print
command does, without a display. --fit-months scales the sheet to fill the page width with N
months a page (3, 4, 6 or 12; auto: the most whose figures stay at least 7 points high); the
Standard and Basic sheets then fill the width with all their months. Fitted, rows are as tall
as their text, and a sheet that would run onto a second page down shrinks to fit one page when
its figures stay at least 7 points high. --summary prints instead one page for each scenario
and company those pages would show: the years side by side (the totals, surpluses, tax, net
cash movement, the bank's opening, closing and lowest balance, loans and investments;
Expected, and Actual and Variance where entered) and a graph of the closing bank balance
month by month. The Advanced edition (adv, default) prints every year
and graph marked for printing, or with --all every one whose tab is shown. std and bas print
every year of every scenario and company (the combined and consolidated ones first when there
are two or more), and with --graphs each company's graph page. OUT.pdf is replaced only when
every page has been written; nothing is written when there is no page to print.
)",
               {"fit-months"},
               {"all", "graphs", "portrait", "summary"}},
              Editions::All) {}

    // Turns the options into page settings and refuses bad values before the forecast is loaded.
    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 2) return Usage(c, "give the forecast and the PDF file");
        Database::Edition edition;
        if (int status = ReadEdition(c, edition)) return status;
        Platform::PageOptions options;
        options.portrait = a.Has("portrait");
        if (const std::string* text = a.Get("fit-months")) {
            // Giving the option at all turns fitting on; a month count of 0 then stands for auto.
            options.fit.fitWidth = true;
            if (*text == "auto") {
                options.fit.months = 0;
            } else if (*text == "3" || *text == "4" || *text == "6" || *text == "12") {
                // Only the four listed texts get here, so the conversion cannot throw.
                options.fit.months = std::stoi(*text);
            } else {
                return Usage(c, "--fit-months takes 3, 4, 6, 12 or auto");
            }
        }
        // Checked before loading, since writing the PDF over the forecast would destroy the input.
        if (int status = RefuseOwnInput(c, Name(), a.positional[1], {a.positional[0]}))
            return status;
        return WithForecast(c, a.positional[0], edition, [&](Forecast& f) -> int {
            return Print(c, f.document, edition, options);
        });
    }

  private:
    // Static because it needs nothing from the command object; the arguments arrive through the
    // context.
    static int Print(const Context& c, Doc::Document& document, Database::Edition edition,
                     const Platform::PageOptions& options) {
        const Arguments& a = c.args;
        // The printers get this calculated root, and the positions are picked from it too, so that
        // addresses and figures belong to the same data.
        const Database::CPERT& root = document.Calculated();
        // Figures too large to print stop the run before any page is chosen or the output is
        // touched.
        if (int status = RefuseFiguresTooLarge(root, -1, c.err)) return status;
        std::vector<Database::EntityAddress> positions;
        // The --all option matters only in this branch and --graphs only in the other; neither is
        // refused where it has no effect.
        if (edition == Database::Edition::Advanced) {
            positions =
                a.Has("all") ? EveryShownPosition(root) : Display::AdvancedPrintPositions(root);
        } else {
            Display::SimplePrintChoice choice{true, true, true, true, a.Has("graphs")};
            positions = Display::SimplePrintPositions(
                root, edition, choice, Database::EntityAddress(0, 0, 0, 0, kNo, kNo));
        }
        // Fonts and the PDF painter need a GUI application; without a display it runs offscreen.
        const Platform::HeadlessGui gui;
        const QString out = QString::fromStdString(a.positional[1]);
        // Both writers take the same positions; the summary uses them to find which scenarios and
        // companies to cover.
        const auto result =
            a.Has("summary")
                ? Platform::WriteSummaryPdf(out, root, document.Fields(), edition, positions,
                                            options)
                : Platform::WritePdf(out, root, document.Fields(), edition, positions, options);
        if (!result.ok) {
            c.err << "quorvel-cli pdf: " << result.error.toStdString();
            // Nothing marked on an Advanced forecast: say how to get pages.
            if (result.pages == 0 && edition == Database::Edition::Advanced && !a.Has("all"))
                c.err << " (mark years in Print Setup, or use --all)";
            c.err << "\n";
            // Zero pages means there was nothing to print, which the user can mend by choosing
            // differently. A failure after at least one page is treated as a problem with the
            // output.
            return result.pages == 0 ? RejectedInput : IoFailure;
        }
        c.out << result.pages << (result.pages == 1 ? " page" : " pages") << " written to "
              << a.positional[1] << "\n";
        return Success;
    }
};

}  // namespace

// Returns the base type, so callers need not know the command's class.
std::unique_ptr<Command> MakePdfCommand() {
    return std::make_unique<PdfCommand>();
}

}  // namespace Cli
