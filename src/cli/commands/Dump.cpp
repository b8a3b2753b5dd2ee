/*
 * Writes a whole forecast as JSON to the command's output stream, by handing the document that
 * WithForecast opens to ForecastToJson.
 */
#include <ostream>

#include "cli/ForecastCommand.h"
#include "cli/Json.h"

namespace Cli {
namespace {

class DumpCommand final : public ForecastCommand {
  public:
    DumpCommand()
        : ForecastCommand({"dump",
                           R"(  dump FILE          print the whole forecast as JSON
)",
                           R"(Usage: quorvel-cli dump FILE
Prints the whole forecast as JSON: the document fields and every stored field of every
view, scenario, company, tax setup, year, graph and row. Amounts are integer cents,
rates and percentages integer hundredths of a percent, month arrays run from January.
'quorvel-cli build' turns the JSON back into the same file.
)",
                           {},
                           {}}) {}

    int Run(const Context& c) const override {
        // The command declares no options, so the single positional argument is its entire input
        // and any other count ends in Usage.
        if (c.args.positional.size() != 1) return Usage(c, "give one forecast file");
        return WithForecast(c, c.args.positional[0], [&](Forecast& f) -> int {
            // Fields() holds the values of the document itself and Root() the tree of views below
            // it; both go into the JSON, since a rebuild needs the two together.
            c.out << ForecastToJson(f.document.Fields(), f.document.Root());
            return Success;
        });
    }
};

}  // namespace

std::unique_ptr<Command> MakeDumpCommand() {
    return std::make_unique<DumpCommand>();
}

}  // namespace Cli
