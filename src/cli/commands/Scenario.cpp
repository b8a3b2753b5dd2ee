/*
 * Adds a scenario to a forecast file, or renames and reweights an existing one, and then prints
 * how it is stored. Run checks the combination of options and the weight first, and only then
 * works on the forecast through WithForecast. Inside, the named scenario is looked up, the edit
 * goes through ApplyAndSave, and the closing line reads the document again.
 */
#include <ostream>

#include "cli/commands/EntityOptions.h"
#include "document/EntityEdits.h"

namespace Cli {
namespace {

class ScenarioCommand final : public ForecastCommand {
  public:
    ScenarioCommand()
        : ForecastCommand(
              {"scenario",
               R"(  scenario add FILE --name N [--weight W] [--copy-from S]
  scenario edit FILE --scenario S [--name N] [--weight W]
                     add a scenario, or rename it and set its weighting
)",
               R"(Usage: quorvel-cli scenario add FILE --name N [--weight W] [--copy-from S]
       quorvel-cli scenario edit FILE --scenario S [--name N] [--weight W]
add appends a scenario to every view with the weighting W (0..100, default 0), blank or
a copy of scenario S (its rows with their expected and actual amounts). edit renames
scenario S and sets its weighting in every view; what is not given stays. S is a position
from 0 or a name. Names are trimmed; an empty name becomes " ". A value the dialog would
refuse is reported with its message (exit status 2) and FILE is left as it was;
otherwise FILE is written atomically.
)",
               {"name", "weight", "copy-from", "scenario"},
               {}}) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 2 || (a.positional[0] != "add" && a.positional[0] != "edit"))
            return Usage(c, "give add or edit and one forecast file");
        const bool add = a.positional[0] == "add";
        const std::string& path = a.positional[1];
        if (add && (!a.Has("name") || a.Has("scenario")))
            return Usage(c, "scenario add takes --name, --weight and --copy-from");
        if (!add && (!a.Has("scenario") || a.Has("copy-from")))
            return Usage(c, "scenario edit takes --scenario, --name and --weight");
        // Stays empty without --weight. Add then falls back to 0, while edit passes the empty
        // optional on, so that an omitted weight stays distinct from a weight of 0.
        std::optional<int> weight;
        if (a.Has("weight")) {
            weight = BoxOption(c, "scenario", "weight",
                               Doc::ReadIntegerBox(*a.Get("weight"), 0, Doc::kMaxWeighting));
            if (!weight) return RejectedInput;
        }

        return WithForecast(c, path, [&](Forecast& f) -> int {
            const auto& root = f.document.Root();
            // For add this is the source to copy, which may be absent. For edit it is the target,
            // and the option check above has made sure it is given, so *scenario can be
            // dereferenced below.
            const std::string* given = a.Get(add ? "copy-from" : "scenario");
            std::optional<int> scenario;
            if (given != nullptr) {
                scenario = FindByName(ScenarioNames(root), *given);
                if (!scenario) return Usage(c, "no such scenario " + Echo(*given));
            }
            int status = Success;
            if (add) {
                // AddScenario receives the source one higher than its position, since 0 is taken
                // by "blank": copying scenario 0 passes 1, copying scenario 2 passes 3.
                status = ApplyAndSave(c, f,
                                      Doc::AddScenario(*a.Get("name"), weight.value_or(0),
                                                       scenario ? *scenario + 1 : 0));
            } else {
                // EditScenario takes a name in either case, so without --name the present one is
                // read from view 0 and handed back.
                const std::string name =
                    a.Has("name") ? *a.Get("name") : root.GetScenario(0, *scenario).GetName();
                status = ApplyAndSave(c, f, Doc::EditScenario(*scenario, name, weight));
            }
            if (status == Success) {
                // A new scenario is appended, so it is the last one: with three scenarios after
                // the add, index is 2.
                const int index = add ? f.document.Root().GetScenarioCount() - 1 : *scenario;
                const auto& entity = f.document.Root().GetScenario(0, index);
                c.out << "scenario " << index << " \"" << entity.GetName() << "\" weight "
                      << entity.weight << "\n";
            }
            return status;
        });
    }
};

}  // namespace

std::unique_ptr<Command> MakeScenarioCommand() {
    return std::make_unique<ScenarioCommand>();
}

}  // namespace Cli
