/*
 * Exports a forecast to an .xlsx workbook. Run settles the edition, the view number and the output
 * path first, then opens the forecast and checks that the view exists in it. Write takes the
 * calculated model, stops if its figures are too large, fills the export's data block and turns
 * its result into messages and an exit status.
 */
#include <unistd.h>

#include <ostream>

#include "cli/ForecastCommand.h"
#include "excel_export/ExcelExport.h"

namespace Cli {
namespace {

class ExportCommand final : public ForecastCommand {
  public:
    ExportCommand()
        : ForecastCommand(
              {"export",
               R"(  export FILE OUT.xlsx [--view V] [--edition adv|std|bas]
                     write the forecast as a workbook with live formulas
)",
               R"(Usage: quorvel-cli export FILE OUT.xlsx [--view V] [--edition adv|std|bas]
Calculates the forecast and writes it as an .xlsx workbook with live formulas: one sheet
per scenario, company and year, the combined and consolidated ones first. The Advanced
layout (adv, default) exports view V (default 0); std and bas the Standard layout.
Progress is shown on stderr when it is a terminal. OUT.xlsx is replaced only when the
whole workbook has been written.
)",
               {"view"},
               {}},
              Editions::All) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 2) return Usage(c, "give the forecast and the workbook");
        Database::Edition edition;
        // ReadEdition fills edition and returns a status; a nonzero one ends the command here, so
        // edition is set when the code goes on.
        if (int status = ReadEdition(c, edition)) return status;
        int view = 0;
        if (const std::string* text = a.Get("view")) {
            const auto value = ParseInt(*text);
            if (!value) return Usage(c, "--view takes a number");
            view = *value;
        }
        // The output path is passed first and the files that are read after it, so that the
        // workbook cannot replace the forecast it is made from.
        if (int status = RefuseOwnInput(c, Name(), a.positional[1], {a.positional[0]}))
            return status;
        return WithForecast(c, a.positional[0], edition, [&](Forecast& f) -> int {
            // Whether a view exists is known only once the forecast is open, so --view 7 passes
            // the number check above and is refused here if there is no view 7.
            if (f.document.Root().views.Find(view) == nullptr) return Usage(c, "no such view");
            return Write(c, f.document, edition, view);
        });
    }

  private:
    static int Write(const Context& c, Doc::Document& document, Database::Edition edition,
                     int view) {
        Database::CExcelThreadData data;
        data.m_pPERT = &document.Calculated();
        // The check needs the calculated figures, and it comes before the export starts so that a
        // refusal leaves the output path untouched.
        if (int status = RefuseFiguresTooLarge(*data.m_pPERT, -1, c.err)) return status;
        data.m_tLastModified = document.Fields().lastModified;
        data.m_bAdvanced = edition == Database::Edition::Advanced;
        data.m_nView = view;
        data.m_path = c.args.positional[1];
        // The carriage return redraws one line in place, which works only on a terminal; in a
        // redirected stderr it would pile up as text.
        if (isatty(STDERR_FILENO)) {
            data.m_progress = [&](int position, int maximum) {
                c.err << "\rExporting " << position << "/" << maximum << std::flush;
                // The line break comes only at the last step, so that later messages start on
                // their own line.
                if (position == maximum) c.err << "\n";
            };
        }
        const auto result = ExcelExport::ExcelExportThread(data);
        // Warnings are printed before the result is tested, so they also appear when the export
        // fails.
        for (const auto& warning : result.warnings)
            c.err << "quorvel-cli export: " << warning << "\n";
        if (!result.ok) {
            c.err << result.error << "\n";
            if (!result.detail.empty()) c.err << "quorvel-cli export: " << result.detail << "\n";
            // Only writing is an input/output failure; the rest is a forecast that cannot be
            // exported.
            return result.writeFailed ? IoFailure : RejectedInput;
        }
        return Success;
    }
};

}  // namespace

std::unique_ptr<Command> MakeExportCommand() {
    return std::make_unique<ExportCommand>();
}

}  // namespace Cli
