/*
 * Reads an accounting package's export and prints its ledgers as name, tab and amount. The package
 * name selects the parser code, the options refine the reading, and the whole file is parsed from
 * memory before any ledger is printed. Ledgers with unreadable amounts go to the error stream and
 * turn the final status into a rejection, while the others are still printed.
 */
#include <algorithm>
#include <ostream>

#include "cli/Command.h"
#include "cli/commands/Packages.h"
#include "import/parsers/Parsers.h"
#include "import/parsers/XlsxReader.h"

namespace Cli {
namespace {

// Works without a forecast, so it derives from Command directly and writes no file.
class LedgersCommand final : public Command {
  public:
    LedgersCommand()
        : Command({"ledgers",
                   R"(  ledgers --package NAME FILE [--decimal-comma]
                     print the ledgers an accounting package's export holds
)",
                   R"(Usage: quorvel-cli ledgers --package NAME FILE [--decimal-comma]
Prints the ledgers the package's parser reads from FILE, one per line: the name, a tab
and the amount. Packages: Accredo, BankLink, Generic, MoneyWorks, MYOB Accountants
Office, QuickBooks/Reckon, Reckon Online Cashbook, Xero (letter case ignored).
--decimal-comma reads Generic amounts written as 1.234,56. A ledger whose amount text
cannot be read is not printed: it is named on stderr with its text, and the exit status
is 2. An export saved as an .xlsx workbook (QuickBooks/Reckon, Reckon Online Cashbook,
Xero, Generic) is read from the first of its sheets with the package's layout, or with
--sheet S from the sheet S names (or numbers from 1).
)",
                   {"package", "sheet"},
                   {"decimal-comma"}}) {}

    // Settles package and option errors before touching the file, so a mistyped package is
    // reported even when the file does not exist.
    int Run(const Context& c) const override {
        if (c.args.positional.size() != 1) return Usage(c, "give one export file");
        const std::string* package = c.args.Get("package");
        if (package == nullptr) return Usage(c, "give the --package");
        const Import::PackageEntry* entry = FindPackage(*package);
        if (entry == nullptr) return Usage(c, "unknown package " + Echo(*package));
        QuorvelImportLib::ReadOptions options;
        if (c.args.Has("decimal-comma")) {
            // Refused for other packages instead of being ignored, so that nobody believes it took
            // effect.
            if (entry->code != QuorvelImportLib::Generic)
                return Usage(c, "--decimal-comma is for the Generic layout");
            options.decimalComma = true;
        }
        std::vector<std::uint8_t> bytes;
        if (int status = ReadInput(c.args.positional[0], bytes, c.err)) return status;
        std::string problem;
        if (const std::string* sheet = c.args.Get("sheet")) options.sheet = *sheet;
        // The view does not own the bytes, so the vector must outlive the call. An empty result
        // means the file as a whole could not be read, and problem may then hold a detail.
        const auto ledgers = QuorvelImportLib::Import::Parse(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            entry->code, options, &problem);
        if (!ledgers) {
            c.err << kImportError << "\n";
            if (!problem.empty()) c.err << problem << "\n";
            return RejectedInput;
        }
        bool unreadable = false;
        for (const auto& ledger : *ledgers) {
            // One bad amount does not stop the loop. With three ledgers and the second unreadable,
            // two lines are printed, one error is written and the status is RejectedInput.
            if (!ledger.unreadable.Empty()) {
                c.err << "quorvel-cli ledgers: the amount of ledger " << ledger.name.Str()
                      << " cannot be read: \"" << ledger.unreadable.Str() << "\"\n";
                unreadable = true;
                continue;
            }
            c.out << ledger.name.Str() << "\t" << ledger.amount.Format().Str() << "\n";
        }
        return unreadable ? RejectedInput : Success;
    }
};

}  // namespace

std::unique_ptr<Command> MakeLedgersCommand() {
    return std::make_unique<LedgersCommand>();
}

}  // namespace Cli
