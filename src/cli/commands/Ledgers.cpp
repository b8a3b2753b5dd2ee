#include <algorithm>
#include <ostream>

#include "cli/Command.h"
#include "cli/commands/Packages.h"
#include "import/parsers/Parsers.h"
#include "import/parsers/XlsxReader.h"

namespace Cli {
namespace {

class LedgersCommand final : public Command {
  public:
    LedgersCommand()
        : Command({"ledgers",
                   R"(  ledgers --package NAME FILE
                     print the ledgers an accounting package's export holds
)",
                   R"(Usage: quorvel-cli ledgers --package NAME FILE
Prints the ledgers the package's parser reads from FILE, one per line: the name, a tab
and the amount. Packages: Accredo, BankLink, Generic, MoneyWorks, MYOB Accountants
Office, QuickBooks/Reckon, Reckon Online Cashbook, Xero (letter case ignored).
An export saved as an .xlsx workbook (QuickBooks/Reckon, Reckon Online Cashbook,
Xero, Generic) is read from the first of its sheets with the package's layout, or with
--sheet S from the sheet S names (or numbers from 1).
)",
                   {"package", "sheet"},
                   {}}) {}

    int Run(const Context& c) const override {
        if (c.args.positional.size() != 1) return Usage(c, "give one export file");
        const std::string* package = c.args.Get("package");
        if (package == nullptr) return Usage(c, "give the --package");
        const Import::PackageEntry* entry = FindPackage(*package);
        if (entry == nullptr) return Usage(c, "unknown package " + Echo(*package));
        std::vector<std::uint8_t> bytes;
        if (int status = ReadInput(c.args.positional[0], bytes, c.err)) return status;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string problem;
        const std::string* sheet = c.args.Get("sheet");
        const auto ledgers = QuorvelImportLib::LooksLikeZip(text)
                                 ? QuorvelImportLib::Import::ParseWorkbook(
                                       text, entry->code, sheet != nullptr ? *sheet : "", &problem)
                                 : QuorvelImportLib::Import::Parse(text, entry->code);
        if (!ledgers) {
            c.err << kImportError << "\n";
            if (!problem.empty()) c.err << "quorvel-cli ledgers: " << problem << "\n";
            return RejectedInput;
        }
        for (const auto& ledger : *ledgers)
            c.out << ledger.name.Str() << "\t" << ledger.amount.Format().Str() << "\n";
        return Success;
    }
};

}  // namespace

std::unique_ptr<Command> MakeLedgersCommand() {
    return std::make_unique<LedgersCommand>();
}

}  // namespace Cli
