#include <ostream>

#include "cli/commands/EntityOptions.h"
#include "document/EntityEdits.h"

namespace Cli {
namespace {

class ViewCommand final : public Command {
  public:
    ViewCommand()
        : Command({"view",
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
        Doc::Document document(Database::Edition::Advanced, {}, &c.clock);
        const std::string& path = a.positional[1];
        if (int status = OpenForecast(document, path, c.err)) return status;
        int view = 0;
        if (const std::string* given = a.Get("copy-from")) {
            const auto found = FindByName(Doc::ViewCopyList(document.Root()), *given);
            if (!found) return Usage(c, "no such view " + Echo(*given));
            view = *found;
        }
        const int status =
            ApplyAndSave(c, "view", document, Doc::AddView(*a.Get("name"), view), path);
        if (status == Success) {
            const int index = document.Root().GetViewCount() - 1;
            c.out << "view " << index << " \"" << document.Root().GetView(index).GetName()
                  << "\"\n";
        }
        return status;
    }
};

}  // namespace

std::unique_ptr<Command> MakeViewCommand() {
    return std::make_unique<ViewCommand>();
}

}  // namespace Cli
