#include <ostream>

#include "cli/Command.h"
#include "cli/ShowSheet.h"

namespace Cli {
namespace {

class ShowCommand final : public Command {
  public:
    ShowCommand()
        : Command(
              {"show",
               R"(  show FILE [--view V] [--scenario S] [--company C] [--year Y] [--edition adv|std|bas]
                     print the calculated sheet of one year
)",
               kShowHelp,
               {"view", "scenario", "company", "year", "edition"},
               {}}) {}

    int Run(const Context& c) const override {
        if (c.args.positional.size() != 1) return Usage(c, "give one forecast file");
        auto edition = Database::Edition::Advanced;
        if (const std::string* text = c.args.Get("edition")) {
            const auto parsed = ParseEdition(*text);
            if (!parsed) return Usage(c, "editions are adv, std and bas");
            edition = *parsed;
        }
        Selection selection;
        if (int status = ReadSelectors(c, Name(), selection)) return status;
        Doc::Document document(edition, {}, &c.clock);
        if (int status = OpenForecast(document, c.args.positional[0], c.err)) return status;
        const Database::CPERT& root = document.Calculated();
        if (!ResolveSelection(root, selection))
            return Usage(c, "no such view, scenario, company or year");
        if (int status = RefuseFiguresTooLarge(root, selection.view, c.err)) return status;
        ShowSheet(root, {selection.view, selection.scenario, selection.company, selection.year},
                  edition, c.out);
        return Success;
    }
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand() {
    return std::make_unique<ShowCommand>();
}

}  // namespace Cli
