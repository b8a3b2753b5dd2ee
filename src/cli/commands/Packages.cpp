/*
 * Prints the package names that other commands accept, straight from the importer's own list, so
 * the output follows that list and its order.
 */
#include <ostream>

#include "cli/Command.h"
#include "import/matching/Importer.h"

namespace Cli {
namespace {

// The option lists are empty because the command takes none.
class PackagesCommand final : public Command {
  public:
    PackagesCommand()
        : Command(
              {"packages",
               R"(  packages           print the accounting packages that ledgers and import read
)",
               R"(Usage: quorvel-cli packages
Prints the names --package takes (ledgers, import), one per line, in the order of the
Quorvel Importer's list. Letter case is ignored where a name is given.
)",
               {},
               {}}) {}

    // Extra arguments are refused instead of ignored, so a user who meant another command finds
    // out.
    int Run(const Context& c) const override {
        if (!c.args.positional.empty()) return Usage(c, "takes no arguments");
        for (const Import::PackageEntry& entry : Import::kPackageList)
            c.out << entry.name << "\n";
        return Success;
    }
};

}  // namespace

std::unique_ptr<Command> MakePackagesCommand() {
    return std::make_unique<PackagesCommand>();
}

}  // namespace Cli
