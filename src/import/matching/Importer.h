#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "import/basestruct/Records.h"
#include "model/Names.h"
#include "model/PERT.h"

namespace Import {

// The editions that import: Standard writes Expected figures, Advanced writes Actual figures
// (Basic has no import and is treated as Standard).
using Database::Edition;

// Icons of the import dialog's lists.
enum ListIcon : int {
    MatchedLedger = 1,
    UnreadableAmount = 2,  // the error icon: an amount text that could not be read
    MatchingWithRow = 3,
    UnmatchedLedger = 4,
    UnmatchedZeroOrIgnored = 5,
    MatchingWithoutRow = 6,
};

// One entry of the dialog's package list.
struct PackageEntry {
    const char* name;
    int code;
};
// The package list in the order the dialog offers it.
extern const std::array<PackageEntry, 8> kPackageList;
// The entry whose name begins with the format text (letter case ignored), searching from the
// second entry on and then the first; -1 when none does.
int FindPackageEntry(std::string_view format);

// The type text shown for a forecast row or a matching's target.
const char* RowTypeText(int type, int subRow, Edition edition);

// The forecast rows offered for matching, from one year: types 0..10 in type order and item
// order; banks, investments and loans give three sub-rows in the Advanced edition.
std::vector<QuorvelLedger> BuildForecastRows(const Database::CYear& year, Edition edition);

// Converts an imported amount (ten-thousandths) to cents and adds it to target, taking the tax
// out or adding it in (rate in hundredths of a percent) when the forecast and the import differ in
// their tax mode; the result is cut to whole cents toward zero. Exact integer arithmetic.
void AddImportedAmount(Database::Money& target, bool exclusiveDisplay, Database::Rate rate,
                       std::int64_t amount, bool exclusiveImport);

// A stored matching's ledger name stands for the ledger: equal as stored, or equal once its XML
// entities are decoded (matchings saved while the Xero names kept "&amp;" as written).
bool SameLedger(const BaseStruct::String& matchingLedger, const BaseStruct::String& ledger);

// The import's working copy of a matching the company keeps (amount 0), and the record kept for
// a working matching (its amount is not kept).
Matching FromSaved(const Database::MatchingRecord& saved);
Database::MatchingRecord ToSaved(const Matching& matching);
std::vector<Matching> FromSaved(const std::vector<Database::MatchingRecord>& saved);
std::vector<Database::MatchingRecord> ToSaved(const std::vector<Matching>& matchings);

// The state of the import dialog without its widgets: the loaded ledgers, the forecast rows, the
// matchings and the choices, with the operations behind the dialog's buttons.
class ImportSession {
  public:
    // Opens the dialog for a company and year of the sheet: builds the forecast rows and takes
    // the company's saved matchings (copies), import file, import format and tax choice. Raises
    // the model error of a missing company or year.
    ImportSession(Database::CPERT& root, int company, int year, Edition edition);

    // Company whose rows, matchings and settings the dialog uses: company c of view 0's combined
    // scenario (Advanced) or of view 0's scenario 0 (Standard).
    static Database::CCompany& DialogCompany(Database::CPERT& root, int company, Edition edition);

    // ---- choices ----
    // Chooses the package by its name in the package list; BankLink figures are tax-exclusive.
    void SelectPackage(const BaseStruct::String& name);
    bool TaxChoiceLocked() const { return packageName == "BankLink"; }
    // Makes another year the import year and rebuilds the rows.
    void SelectYear(int year);
    // Full month names of the selected year's months in fiscal order.
    std::vector<std::string> MonthNames() const;
    // Rebuilds the forecast rows (after Add Item or a year change) and refreshes.
    void RebuildRows();

    // ---- ledgers and matchings ----
    // Loads the file with the selected package (a workbook from workbookSheet, its first sheet
    // when empty); on failure no ledgers are shown and loadProblem says why when it can be told.
    // A file that cannot be read at all is told from one whose content is refused: readError
    // then says why in the system's words.
    bool Load(const BaseStruct::String& path);
    bool LoadUnreadable() const { return !readError.empty(); }
    void Refresh();
    void Match(const BaseStruct::String& ledger, const QuorvelLedger& row);
    void Ignore(const BaseStruct::String& ledger);
    void UnMatch(const BaseStruct::String& ledger);
    const Matching* FindMatching(const BaseStruct::String& ledger) const;
    bool TargetExists(const Matching& matching) const;
    // An imported ledger with a non-zero amount has no matching.
    bool HasUnmatchedAmounts() const;
    // The ledgers whose amount text could not be read and that are not ignored: while there is
    // one, nothing is imported.
    std::vector<const ImportLedger*> UnreadableLedgers() const;
    // The message that refuses the import over them: each ledger's name and its text.
    std::string UnreadableMessage() const;
    // The ledgers the ledger list shows, in file order, and their icons.
    std::vector<const ImportLedger*> VisibleLedgers(bool showAll, bool hideZeros) const;
    // The error icon for an amount that could not be read (unless the ledger is ignored), then
    // matched (ignored included), unmatched with an amount, unmatched zero.
    int LedgerIcon(const ImportLedger& ledger) const;
    int MatchingIcon(const Matching& matching) const;
    // Orders matchings by a column of the matching list (0 ledger, 1 row name, 2 type, 3
    // amount): text columns as text, the amount by value.
    void SortMatchings(int column);
    // Replaces the saved matchings of the dialog's company by copies of these.
    void SaveMatchings();

    // ---- the import ----
    // Writes the summed amounts of the forecast rows into month k (fiscal position) of the year
    // in every copy of the company, stores the import settings and matchings on the company, and
    // calls calculate where the figures must be recalculated. warn receives the text of a message
    // box (an item that was hidden and is now unhidden).
    void WriteFigures(int month, const std::function<void()>& calculate,
                      const std::function<void(const std::string&)>& warn);

    bool ledgersLoaded = false;
    // The Generic layout's amounts have a decimal comma (a choice of the user, never guessed).
    bool decimalComma = false;
    std::string loadProblem;
    std::string readError;
    std::vector<ImportLedger> ledgers;
    std::vector<QuorvelLedger> rows;
    std::vector<Matching> matchings;
    BaseStruct::String filePath;
    BaseStruct::String packageName;
    bool taxInclusive = false;
    int yearIndex = 0;
    // The sheet of a workbook to read (empty: the first with the package's layout).
    std::string workbookSheet;

  private:
    struct YearCopy {
        Database::CCompany* company;
        Database::CYear* year;
        bool combined = false;  // the combined scenario's copy, which the calculation refills
    };
    // The copies of the import year that receive figures, in processing order.
    std::vector<YearCopy> TargetYears() const;
    void WriteYear(const YearCopy& copy, int month, const std::function<void()>& calculate,
                   const std::function<void(const std::string&)>& warn);
    void UnhideEverywhere(int type, int index);
    // The matching of a ledger, created (unmatched) when there is none.
    Matching& MatchingFor(const BaseStruct::String& ledger);
    int PackageCode() const;

    Database::CPERT& root_;
    int company_;
    Edition edition_;
};

}  // namespace Import
