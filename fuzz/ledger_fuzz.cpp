// Fuzz target of the ledger import: the first byte chooses the package, the month and the decimal
// comma, the rest is the file; an input that is itself a zip archive (an .xlsx workbook, such as
// the workbooks under tests/import/data/xlsx) is read whole as a workbook, with a package whose
// layout is a table chosen by its size. An amount that cannot be read must come with a zero
// amount. Ledgers that parse go on through the matching and import step of both editions that
// import: every ledger is matched to a row of a new forecast (every fifth one ignored), the
// matchings are saved and the figures written; the forecast must then still be whole and open
// again from its file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/matching/Importer.h"
#include "import/parsers/Parsers.h"
#include "import/parsers/XlsxReader.h"
#include "model/NewForecast.h"
#include "model/Shape.h"
#include "persistence/DataFile.h"

namespace {

// A new forecast with a row of every type the import writes to.
void MakeForecast(Database::CPERT& root) {
    Database::NewForecast(root, Database::NewZealand, Database::Edition::Advanced, {2010, 5, 15});
    for (int type = Item::Income; type <= Item::Loan; ++type) {
        if (type != Item::Tax && type != Item::BankAC) root.AddItem(Item::TypeName(type), type);
    }
    root.EditItem(Item::Income, 0, "", 0, 1, -1);  // a tax rate for the conversion
}

void ImportInto(Database::CPERT& root, const QuorvelImportLib::LedgerList& ledgers, int package,
                int month, Database::Edition edition) {
    Import::ImportSession session(root, 0, 0, edition);
    for (const auto& entry : Import::kPackageList) {
        if (entry.code == package) session.SelectPackage(entry.name);
    }
    // What Load does with the ledgers of a file.
    int index = 0;
    for (const auto& ledger : ledgers)
        session.ledgers.push_back({ledger.name, ledger.amount, index++, ledger.unreadable});
    session.ledgersLoaded = true;
    session.Refresh();
    for (size_t i = 0; i < session.ledgers.size(); ++i) {
        const auto& name = session.ledgers[i].name;
        if (i % 5 == 4 || session.rows.empty()) {
            session.Ignore(name);
        } else {
            session.Match(name, session.rows[i % session.rows.size()]);
        }
    }
    session.SaveMatchings();
    session.WriteFigures(
        month, [&] { root.Calculate(); }, [](const std::string&) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    const bool workbook = QuorvelImportLib::LooksLikeZip(whole);
    constexpr int kWorkbookPackages[] = {QuorvelImportLib::Generic, QuorvelImportLib::Xero,
                                         QuorvelImportLib::QuickBooksReckon,
                                         QuorvelImportLib::ReckonOnlineCashbook};
    const int package =
        workbook ? kWorkbookPackages[size % 4] : data[0] % QuorvelImportLib::kPackageCount;
    const int month =
        workbook ? static_cast<int>(size / 4 % 12) : data[0] / QuorvelImportLib::kPackageCount % 12;
    const std::string_view bytes = workbook ? whole : whole.substr(1);
    QuorvelImportLib::ReadOptions options;
    options.decimalComma = !workbook && data[0] / (QuorvelImportLib::kPackageCount * 12) == 1;
    const auto ledgers = QuorvelImportLib::Import::Parse(bytes, package, options);
    if (!ledgers) return 0;
    for (const auto& ledger : *ledgers) {
        // A text that could not be read is never a figure.
        if (!ledger.unreadable.Empty() && !ledger.amount.IsZero()) __builtin_trap();
        // A name converted from the Windows code page takes at most three bytes a character.
        if (static_cast<std::size_t>(ledger.name.Length()) > 3 * bytes.size() + 16)
            __builtin_trap();
    }
    Database::CPERT root;
    MakeForecast(root);
    ImportInto(root, *ledgers, package, month, Database::Edition::Advanced);
    ImportInto(root, *ledgers, package, month, Database::Edition::Standard);
    if (Database::CheckShape(root)) __builtin_trap();
    if (!Persistence::LoadDocument(Persistence::SaveDocument({}, root)).Ok()) __builtin_trap();
    return 0;
}
