/*
 * Shifts the monthly data of a forecast by a number of months and saves the result. The number is
 * validated before the file is opened, but scenario and company names can be resolved only against
 * the loaded forecast. One edit does the move, and ApplyAndSave carries it out and writes the
 * file; the summary is printed only if that succeeds.
 */
#include <ostream>

#include "cli/commands/EntityOptions.h"
#include "document/YearSequence.h"

namespace Cli {
namespace {

// Moving everything is the default, so the two --all flags only state it openly and rule out
// naming a single scenario or company.
class OffsetCommand final : public ForecastCommand {
  public:
    OffsetCommand()
        : ForecastCommand(
              {"offset",
               R"(  offset FILE --months N [--scenario S | --all-scenarios]
         [--company C | --all-companies]
                     move the monthly data N months later (or earlier when negative)
)",
               R"(Usage: quorvel-cli offset FILE --months N [--scenario S | --all-scenarios]
       [--company C | --all-companies]
Moves the monthly data of the forecast by N months (-12..12), as Offset Zeridodo does:
month k receives what month k - N held, months whose source lies outside the run of
years are cleared. The run first grows by N months at its end (N > 0) or at its start
(N < 0, keeping its end and its year boundaries). The data of every scenario and every
company moves (the default, as the dialog's ticks), or only that of scenario S and of
company C (a position from 0 or a name) in every view. N = 0 changes nothing. A value the
dialog would refuse is reported with its message (exit status 2) and FILE is left as it
was; otherwise FILE is written atomically.
)",
               {"months", "scenario", "company"},
               {"all-scenarios", "all-companies"}}) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 1) return Usage(c, "give one forecast file");
        if (!a.Has("months")) return Usage(c, "give the --months");
        if (a.Has("scenario") && a.Has("all-scenarios"))
            return Usage(c, "give --scenario or --all-scenarios, not both");
        if (a.Has("company") && a.Has("all-companies"))
            return Usage(c, "give --company or --all-companies, not both");
        // The limits are the same distance either way, and the text is read by the integer box
        // rules instead of ParseInt. An empty result ends the run before the forecast is opened.
        const auto months =
            BoxOption(c, "offset", "months",
                      Doc::ReadIntegerBox(*a.Get("months"), -Doc::kMaxOffset, Doc::kMaxOffset));
        if (!months) return RejectedInput;

        return WithForecast(c, a.positional[0], [&](Forecast& f) -> int {
            const auto& root = f.document.Root();
            // These stay 0 when the option is missing; the matching flag passed to the edit is
            // then true and selects all of them.
            int scenario = 0;
            int company = 0;
            if (const std::string* given = a.Get("scenario")) {
                const auto found = FindByName(ScenarioNames(root), *given);
                if (!found) return Usage(c, "no such scenario " + Echo(*given));
                scenario = *found;
            }
            if (const std::string* given = a.Get("company")) {
                const auto found = FindByName(CompanyNames(root), *given);
                if (!found) return Usage(c, "no such company " + Echo(*given));
                company = *found;
            }
            // With --months 3 alone the edit gets 3, 0, 0, true, true. Adding --scenario 1 makes
            // it 3, 1, 0, false, true, so one scenario moves in every company.
            const int status =
                ApplyAndSave(c, f,
                             Doc::OffsetZeridodo(*months, scenario, company, !a.Has("scenario"),
                                                 !a.Has("company")));
            if (status == Success) {
                // The counts are read after the edit, so they include the months by which the run
                // has grown.
                c.out << "moved the data by " << *months << " months; the forecast has "
                      << f.document.Root().GetYearCount() << " years and " << Doc::SpanMonths(root)
                      << " months\n";
            }
            return status;
        });
    }
};

}  // namespace

std::unique_ptr<Command> MakeOffsetCommand() {
    return std::make_unique<OffsetCommand>();
}

}  // namespace Cli
