/*
 * Appends a view to a forecast as a copy of an existing one. Run checks the arguments, finds the
 * source view by position or name, applies the edit through ApplyAndSave and prints the position
 * and name of the new view.
 */
#include <ostream>

#include "cli/commands/EntityOptions.h"
#include "document/EntityEdits.h"

namespace Cli {
namespace {

class ViewCommand final : public ForecastCommand {
  public:
    ViewCommand()
        : ForecastCommand({"view",
                           R"(  view add FILE --name N [--copy-from V]
                     add a view, a copy of another one
)",
                           R"(Usage: quorvel-cli view add FILE --name N [--copy-from V]
Appends a view named N, a copy of view V (a position from 0 or a name; default the first
view). The name is trimmed; an empty name becomes " ". FILE is written atomically.
)",
                           {"name", "copy-from"},
                           {}}) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 2 || a.positional[0] != "add")
            return Usage(c, "give add and one forecast file");
        if (!a.Has("name")) return Usage(c, "give the --name");
        return WithForecast(c, a.positional[1], [&](Forecast& f) -> int {
            // AddView needs a source, so without --copy-from the first view is copied; there is no
            // blank view to ask for.
            int view = 0;
            if (const std::string* given = a.Get("copy-from")) {
                const auto found = FindByName(Doc::ViewCopyList(f.document.Root()), *given);
                if (!found) return Usage(c, "no such view " + Echo(*given));
                // The position goes to AddView unchanged, unlike the source of a new scenario,
                // which is passed one higher to leave room for "blank".
                view = *found;
            }
            const int status = ApplyAndSave(c, f, Doc::AddView(*a.Get("name"), view));
            if (status == Success) {
                const auto& root = f.document.Root();
                // The new view is the last one: with three views after the add, index is 2. Its
                // name is read back from the document, so the line shows it as stored.
                const int index = root.GetViewCount() - 1;
                c.out << "view " << index << " \"" << root.GetView(index).GetName() << "\"\n";
            }
            return status;
        });
    }
};

}  // namespace

std::unique_ptr<Command> MakeViewCommand() {
    return std::make_unique<ViewCommand>();
}

}  // namespace Cli
