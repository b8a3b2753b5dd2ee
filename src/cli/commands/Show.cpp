/*
 * Prints the calculated sheet of one year of a forecast. Run reads the edition and the selectors,
 * then resolves them against the calculated figures and hands the position to ShowSheet. The
 * command has no save step.
 */
#include <ostream>

#include "cli/ForecastCommand.h"
#include "cli/ShowSheet.h"

namespace Cli {
namespace {

class ShowCommand final : public ForecastCommand {
  public:
    ShowCommand()
        : ForecastCommand(
              {"show",
               R"(  show FILE [--view V] [--scenario S] [--company C] [--year Y] [--edition adv|std|bas]
                     print the calculated sheet of one year
)",
               kShowHelp,
               {"view", "scenario", "company", "year"},
               {}},
              Editions::All) {}

    int Run(const Context& c) const override {
        if (c.args.positional.size() != 1) return Usage(c, "give one forecast file");
        Database::Edition edition;
        if (int status = ReadEdition(c, edition)) return status;
        Selection selection;
        if (int status = ReadSelectors(c, Name(), selection)) return status;
        return WithForecast(c, c.args.positional[0], edition, [&](Forecast& f) -> int {
            const Database::CPERT& root = f.document.Calculated();
            // Comes before the size check, which uses selection.view and so needs a view that is
            // known to exist.
            if (!ResolveSelection(root, selection))
                return Usage(c, "no such view, scenario, company or year");
            // Returns ahead of ShowSheet, so a refused forecast leaves a message on the error
            // stream and no part of a sheet on the output.
            if (int status = RefuseFiguresTooLarge(root, selection.view, c.err)) return status;
            ShowSheet(root, {selection.view, selection.scenario, selection.company, selection.year},
                      edition, c.out);
            return Success;
        });
    }
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand() {
    return std::make_unique<ShowCommand>();
}

}  // namespace Cli
