#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/ImportEdits.h"
#include "import/matching/Importer.h"

namespace Doc {

// Texts of the Quorvel Importer.
inline constexpr const char* kImporterCaption = "Quorvel Importer";
inline constexpr const char* kSelectImportFile = "Select Import File";
inline constexpr const char* kInvalidFormat = "Importing Error - Invalid File Format";
inline constexpr const char* kPleaseImportLedger = "Please import a ledger";
inline constexpr const char* kRowsNotLoaded = "Quorvel ledgers are not loaded";
inline constexpr const char* kMatchingsNotLoaded = "Matchings are not loaded";
inline constexpr const char* kSelectMonth = "Please select a month to import data into";
inline constexpr const char* kUnmatchedQuestion =
    "There are unmatched amounts, do you wish to continue with import?";
inline constexpr const char* kConfirmImport =
    "Are you sure you wish to import data into the selected period?";

// The open-file filters of a package for the Select File dialog, as "Name (*.ext)" entries.
std::vector<std::string> ImportFileFilters(std::string_view package);

// One line of a report list: its cells, its icon (Import::ListIcon, 0 none) and the position of
// what it shows in the session's ledgers, rows or matchings (-1 for a placeholder).
struct ListLine {
    std::vector<std::string> cells;
    int icon = 0;
    int source = -1;
};

// What a report list shows: its column headers and lines. A list whose source is missing shows a
// single column "Error" with one line of explanation.
struct ListContent {
    std::vector<std::string> columns;
    std::vector<ListLine> lines;
    bool placeholder = false;
};

// The Quorvel Importer without its widgets: the import session of the sheet's company and year,
// the list contents, the choices and the enable rules of the buttons. The dialog shows it and
// feeds it; the import itself and Save Matchings are edits (document/ImportEdits.h).
class ImporterState {
  public:
    // Raises the model error of a missing company or year.
    ImporterState(Database::CPERT& root, int company, int year, Database::Edition edition);

    Import::ImportSession& Session() { return session_; }
    const Import::ImportSession& Session() const { return session_; }

    // ---- the "Import" box ----
    std::string CompanyName() const;
    // Every year of the company ("%d" of its number) and the chosen one.
    std::vector<std::string> YearTexts() const;
    int Year() const { return session_.yearIndex; }
    // Makes another year the import year: the rows follow, the month is chosen anew.
    void SelectYear(int year);
    // The chosen month's position in the year, -1 while none is chosen.
    int month = -1;
    // Package list entries in order, and the entry of the session's package (-1: none).
    static std::vector<std::string> PackageNames();
    int PackageEntry() const;
    void SelectPackageEntry(int entry);
    // BankLink figures are always tax-exclusive: the radios are set and locked.
    bool TaxChoiceLocked() const { return session_.TaxChoiceLocked(); }
    std::vector<std::string> FileFilters() const { return ImportFileFilters(PackageName()); }
    std::string PackageName() const { return session_.packageName.Str(); }

    // ---- loading ----
    // Loads the file with the chosen package. Failure leaves no ledgers and the ledger list
    // shows the format error.
    bool Load(const std::string& path);
    // A file has been loaded, or months are listed: the import can run.
    bool CanImport() const { return session_.ledgersLoaded || !queued_.empty(); }

    // ---- the lists ----
    bool showAll = false;
    bool hideZeros = false;
    ListContent Ledgers() const;
    ListContent Rows() const;
    ListContent Matchings() const;

    // ---- the buttons over the lists' selections ----
    static bool CanIgnore(int selectedLedgers) { return selectedLedgers == 1; }
    static bool CanMatch(int selectedLedgers, int selectedRows) {
        return selectedLedgers == 1 && selectedRows == 1;
    }
    static bool CanUnMatch(int selectedMatchings) { return selectedMatchings == 1; }
    // ledger: a position in the session's ledgers; row: in its rows; matching: in its matchings.
    void Match(int ledger, int row);
    void Ignore(int ledger);
    void UnMatch(int matching);
    // The matchings differ from the saved ones since the last save: "&Save Matchings" enabled.
    bool MatchingsChanged() const { return changed_; }
    void MatchingsSaved() { changed_ = false; }
    // Orders the matching list by a column: 0 ledger, 1 row name, 2 type as text, 3 amount by
    // value.
    void SortMatchings(int column) { session_.SortMatchings(column); }
    // After Add Item: the rows of the year anew.
    void RebuildRows() { session_.RebuildRows(); }

    // ---- several months ----
    // The months to import, one file each: "Add to &List" puts the loaded file with the chosen
    // month of the chosen year there (a month listed already takes the new file). While the list
    // holds months, Import imports them (as one change) rather than the single month.
    enum class AddResult { Added, Replaced, NoMonth, NoFile };
    AddResult AddMonth();
    void RemoveMonth(int index);
    int MonthCount() const { return static_cast<int>(queued_.size()); }
    // Columns "Month", "Year" and "File", a line per listed month in year and month order.
    ListContent MonthList() const;
    // Before the checks of Import: every listed file is read again with the package it was
    // listed with and the tax choice and matchings as they now stand. Empty when all loaded, else
    // the error to show (naming the file); nothing is imported then.
    std::string PrepareMonths();
    // The parts of the import of the listed months (valid while the state lives).
    std::vector<ImportMonths::Part> MonthParts() const;

    // ---- the Import button ----
    // What the Import button asks next: an amount that cannot be read (of a ledger not ignored)
    // refuses the import (Session().UnreadableMessage() says which); a missing month is an error;
    // unmatched amounts are questioned once (until the answer Yes); the confirmation every time.
    enum class Check { Unreadable, NoMonth, Unmatched, Confirm };
    Check NextCheck() const;
    void AcceptUnmatched() { unmatchedAccepted_ = true; }

  private:
    struct QueuedMonth {
        int year;
        int month;
        std::string path;
        BaseStruct::String package;
        std::unique_ptr<Import::ImportSession> session;
    };
    std::vector<QueuedMonth> queued_;

    Import::ImportSession session_;
    Database::CPERT& root_;
    int company_;
    Database::Edition edition_;
    bool loadFailed_ = false;
    bool changed_ = false;
    bool unmatchedAccepted_ = false;
};

}  // namespace Doc
