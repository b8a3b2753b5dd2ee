// The Quorvel Importer without its widgets: the lists with their placeholders, icons and
// amounts, the choices, the buttons' rules and the Import button's checks, over the fixtures of
// the ledger import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../model/ForecastFixture.h"
#include "FixedClock.h"
#include "document/Document.h"
#include "document/ImportEdits.h"
#include "document/ImporterState.h"

namespace {

using Database::Edition;
using Doc::ImporterState;
using Doc::ListContent;

// The build must define QUORVEL_IMPORT_DATA as the folder of the import fixtures.
std::string Data(const std::string& file) {
    return std::string(QUORVEL_IMPORT_DATA) + "/" + file;
}

// The two items become the first rows of the importer's list, ahead of the bank's rows, and the
// expected lines below rely on that order. The caller owns the forecast and keeps it alive while
// an ImporterState works on it.
std::unique_ptr<Database::CPERT> Forecast() {
    auto root = test::MakeForecast();
    root->AddItem("Sales", Item::Income);
    root->AddItem("Rent", Item::Expense);
    return root;
}

// The lines of a list as "cell|cell|...#icon".
std::vector<std::string> Lines(const ListContent& content) {
    std::vector<std::string> lines;
    for (const auto& line : content.lines) {
        std::string text;
        // The separator depends on the text so far, so empty cells after the first still show: the
        // cells GST, "", "" and -$1,636.70 give "GST|||-$1,636.70".
        for (const auto& cell : line.cells)
            text += (text.empty() ? "" : "|") + cell;
        lines.push_back(text + "#" + std::to_string(line.icon));
    }
    return lines;
}

// Gives the position in the session's full row list, or -1 for an unknown name. The tests hand the
// result to Match unchecked, so the name has to exist.
int RowPosition(const ImporterState& state, const std::string& name) {
    const auto& rows = state.Session().rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name.Str() == name) return static_cast<int>(i);
    }
    return -1;
}

// Searches the session's ledgers, not the displayed list. Match and Ignore take these positions,
// which stay valid when a matched ledger drops out of the display.
int LedgerPosition(const ImporterState& state, const std::string& name) {
    const auto& ledgers = state.Session().ledgers;
    for (size_t i = 0; i < ledgers.size(); ++i) {
        if (ledgers[i].name.Str() == name) return static_cast<int>(i);
    }
    return -1;
}

TEST(ImporterStateTest, ListsShowPlaceholdersUntilTheirSourcesExist) {
    auto root = Forecast();
    ImporterState state(*root, 0, 0, Edition::Advanced);
    // The ledger list needs a file, while the rows come from the forecast and are there from the
    // start.
    const auto ledgers = state.Ledgers();
    EXPECT_TRUE(ledgers.placeholder);
    EXPECT_EQ(ledgers.columns, std::vector<std::string>{"Error"});
    EXPECT_EQ(Lines(ledgers), std::vector<std::string>{"Please import a ledger#0"});
    EXPECT_EQ(Lines(state.Matchings()), std::vector<std::string>{"Matchings are not loaded#0"});
    const auto rows = state.Rows();
    EXPECT_FALSE(rows.placeholder);
    EXPECT_EQ(rows.columns, (std::vector<std::string>{"Name", "Type", "Amount", "ID"}));
    // One bank account gives three rows, each with its own type, told apart by the last number of
    // the ID.
    EXPECT_EQ(Lines(rows),
              (std::vector<std::string>{"Sales|Income|$0.00|0-0-0#0", "Rent|Expense|$0.00|2-0-0#0",
                                        "Bank A/C - Net Movement|Bank A/C|$0.00|8-0-1#0",
                                        "Bank A/C - Interest Received|Other Income|$0.00|8-0-2#0",
                                        "Bank A/C - Interest Paid|Interest|$0.00|8-0-3#0"}));
    EXPECT_FALSE(state.CanImport());

    // A file the package does not read: the format error in the ledger list, no import.
    state.SelectPackageEntry(7);  // Xero
    // A failed load returns false and leaves its message in the ledger list in place of ledgers.
    EXPECT_FALSE(state.Load(Data("xero/no-table.xml")));
    // The error keeps its text; a second line says what the layout expected.
    EXPECT_EQ(Lines(state.Ledgers()),
              (std::vector<std::string>{"Importing Error - Invalid File Format#0",
                                        "Expected an XML spreadsheet: a Workbook element holding "
                                        "a Worksheet holding a Table#0"}));
    EXPECT_FALSE(state.CanImport());

    // A year without rows (a forecast without items but the bank still offers the bank's rows).
    auto bare = test::MakeForecast();
    // This forecast never got Sales and Rent, so clearing the bank accounts leaves no row at all.
    // They are cleared in every collected company, not just the one on show.
    for (auto* company : bare->CollectCompanies())
        company->GetYear(0).Items(Item::BankAC).Clear();
    ImporterState empty(*bare, 0, 0, Edition::Standard);
    EXPECT_EQ(Lines(empty.Rows()), std::vector<std::string>{"Quorvel ledgers are not loaded#0"});
}

TEST(ImporterStateTest, AXeroFileIsMatchedIgnoredSortedAndShownWithIcons) {
    auto root = Forecast();
    ImporterState state(*root, 0, 0, Edition::Advanced);
    // The number is a position in PackageNames. The package decides how the file is read, so it is
    // chosen before Load.
    state.SelectPackageEntry(7);
    EXPECT_EQ(state.PackageName(), "Xero");
    EXPECT_EQ(state.FileFilters(),
              (std::vector<std::string>{"XML Files (*.xml)", "Excel Workbooks (*.xlsx)",
                                        "All Files (*.*)"}));
    ASSERT_TRUE(state.Load(Data("xero/cash-summary.xml")));
    EXPECT_TRUE(state.CanImport());
    EXPECT_EQ(state.Ledgers().columns, (std::vector<std::string>{"Ledger", "Amount"}));
    // Nothing is matched yet, so all seven ledgers of the file are listed.
    EXPECT_EQ(state.Ledgers().lines.size(), 7u);
    // Loading a file alone does not count as a change to the matchings.
    EXPECT_FALSE(state.MatchingsChanged());

    state.Match(LedgerPosition(state, "Sales"), RowPosition(state, "Sales"));
    state.Match(LedgerPosition(state, "Rent"), RowPosition(state, "Rent"));
    // Several ledgers may feed one row: Power joins Rent here, and the row shows their sum below.
    state.Match(LedgerPosition(state, "Power"), RowPosition(state, "Rent"));
    state.Match(LedgerPosition(state, "Net Cash Movement"),
                RowPosition(state, "Bank A/C - Net Movement"));
    // Ignoring also makes a matching, but one without a row, so its name and type cells are empty
    // further down.
    state.Ignore(LedgerPosition(state, "GST"));
    EXPECT_TRUE(state.MatchingsChanged());

    // Unmatched ledgers only, in file order; the zero-free ones with the unmatched icon.
    EXPECT_EQ(Lines(state.Ledgers()), (std::vector<std::string>{"Interest Income|-$35.20#4",
                                                                "Wages & Salaries|$4,500.00#4"}));
    // Five of the seven ledgers are now matched or ignored; this brings them back into the list,
    // with another icon.
    state.showAll = true;
    EXPECT_EQ(Lines(state.Ledgers()).front(), "Sales|-$12,500.00#1");
    EXPECT_EQ(Lines(state.Ledgers()).size(), 7u);
    // Rent sums two ledgers: 1,200.00 - 85.50.
    EXPECT_EQ(Lines(state.Rows())[1], "Rent|Expense|$1,114.50|2-0-0#0");
    EXPECT_EQ(Lines(state.Rows())[2], "Bank A/C - Net Movement|Bank A/C|$5,284.00|8-0-1#0");

    EXPECT_EQ(state.Matchings().columns,
              (std::vector<std::string>{"Import Ledger", "Quorvel Name", "Type", "Amount"}));
    // The order follows the signed value, not the text or the size: -12,500.00 comes before
    // -85.50, and 5,284.00 is last. The ignored GST takes its place by amount too.
    state.SortMatchings(3);  // by amount, smaller first
    EXPECT_EQ(Lines(state.Matchings()),
              (std::vector<std::string>{
                  "Sales|Sales|Income|-$12,500.00#3", "GST|||-$1,636.70#5",
                  "Power|Rent|Expense|-$85.50#3", "Rent|Rent|Expense|$1,200.00#3",
                  "Net Cash Movement|Bank A/C - Net Movement|Bank A/C|$5,284.00#3"}));
    state.SortMatchings(0);  // by ledger, as text
    EXPECT_EQ(Lines(state.Matchings()).front(), "GST|||-$1,636.70#5");

    // UnMatch removes the ledger's matching; its amount shows unmatched again.
    state.UnMatch(0);
    EXPECT_EQ(state.Session().FindMatching(BaseStruct::String("GST")), nullptr);
    state.showAll = false;
    // With its matching gone, GST counts as unmatched again and is listed even without Show All,
    // in file order after the other two.
    EXPECT_EQ(Lines(state.Ledgers()).back(), "GST|-$1,636.70#4");

    // Hide Zeros with Show All: only non-zero amounts.
    state.showAll = true;
    state.hideZeros = true;
    // The file has no zero amount, so hiding zeros takes nothing away.
    EXPECT_EQ(Lines(state.Ledgers()).size(), 7u);
}

TEST(ImporterStateTest, PackagesYearsAndMonths) {
    auto root = Forecast();
    const auto& first = root->GetCompany(0, 0, 0).GetYear(0);
    // The second year starts in the same month one year later, so the year list has two entries to
    // choose between.
    ASSERT_EQ(root->AddYear(first.year + 1, first.startMonth, 12, 0), 0);
    // A new company's import format "QuickBooks" chooses "QuickBooks/Reckon".
    ImporterState state(*root, 0, 1, Edition::Standard);
    EXPECT_EQ(ImporterState::PackageNames(),
              (std::vector<std::string>{"Accredo", "BankLink", "Generic", "MoneyWorks",
                                        "MYOB Accountants Office", "QuickBooks/Reckon",
                                        "Reckon Online Cashbook", "Xero"}));
    EXPECT_EQ(state.PackageEntry(), 5);
    EXPECT_EQ(state.CompanyName(), root->GetCompany(0, 0, 0).Name());
    EXPECT_EQ(state.YearTexts(), (std::vector<std::string>{std::to_string(first.year),
                                                           std::to_string(first.year + 1)}));
    // The state opens on the year given to its constructor, here the second.
    EXPECT_EQ(state.Year(), 1);
    EXPECT_EQ(state.Session().MonthNames().size(), 12u);
    // The start month counts from 0 and indexes the month names directly, so the list begins with
    // the fiscal year's first month.
    EXPECT_EQ(state.Session().MonthNames().front(),
              Database::kMonthNames[static_cast<size_t>(first.startMonth)]);
    // Set first, so that the reset to -1 by SelectYear can be seen.
    state.month = 4;
    state.SelectYear(0);
    EXPECT_EQ(state.Year(), 0);
    EXPECT_EQ(state.month, -1);  // a month is chosen anew

    // BankLink is tax-exclusive and locks the choice; another package frees it.
    state.Session().taxInclusive = true;
    state.SelectPackageEntry(1);
    EXPECT_TRUE(state.TaxChoiceLocked());
    EXPECT_FALSE(state.Session().taxInclusive);
    state.SelectPackageEntry(2);
    EXPECT_FALSE(state.TaxChoiceLocked());

    // The order of the filters is part of the expectation: Accredo lists text files before CSV,
    // BankLink the other way round. "All Files" closes each list.
    const struct {
        const char* package;
        std::vector<std::string> filters;
    } filters[] = {
        {"BankLink", {"Comma Separated Files (*.csv)", "Text Files (*.txt)", "All Files (*.*)"}},
        {"Reckon Online Cashbook",
         {"Comma Separated Files (*.csv)", "Text Files (*.txt)", "Excel Workbooks (*.xlsx)",
          "All Files (*.*)"}},
        {"MYOB Accountants Office", {"Text Files (*.rtf)", "All Files (*.*)"}},
        {"Accredo", {"Text Files (*.txt)", "Comma Separated Files (*.csv)", "All Files (*.*)"}},
        {"Generic",
         {"Text Files (*.txt)", "Comma Separated Files (*.csv)", "Excel Workbooks (*.xlsx)",
          "All Files (*.*)"}},
        {"QuickBooks/Reckon",
         {"Text Files (*.txt)", "Comma Separated Files (*.csv)", "Excel Workbooks (*.xlsx)",
          "All Files (*.*)"}},
    };
    // The package name is streamed so that a failing row can be told from the others.
    for (const auto& c : filters)
        EXPECT_EQ(Doc::ImportFileFilters(c.package), c.filters) << c.package;
}

TEST(ImporterStateTest, TheImportButtonAsksForAMonthThenOnceAboutUnmatchedAmountsThenConfirms) {
    auto root = Forecast();
    ImporterState state(*root, 0, 0, Edition::Advanced);
    state.SelectPackageEntry(7);
    ASSERT_TRUE(state.Load(Data("xero/cash-summary.xml")));
    using Check = ImporterState::Check;
    // The month is checked before the unmatched ledgers, which this file also has at this point.
    EXPECT_EQ(state.NextCheck(), Check::NoMonth);
    // Months are positions from 0, so a year of twelve ends at 11.
    state.month = 12;  // not a month of the year
    EXPECT_EQ(state.NextCheck(), Check::NoMonth);
    state.month = 2;
    EXPECT_EQ(state.NextCheck(), Check::Unmatched);
    // The state remembers the consent, so the next check passes over the ledgers that are still
    // unmatched.
    state.AcceptUnmatched();
    EXPECT_EQ(state.NextCheck(), Check::Confirm);

    // Everything matched or ignored: straight to the confirmation.
    ImporterState matched(*root, 0, 0, Edition::Advanced);
    // A second state is used because the first has already accepted its unmatched ledgers, which
    // would hide what ignoring does.
    matched.SelectPackageEntry(7);
    ASSERT_TRUE(matched.Load(Data("xero/cash-summary.xml")));
    matched.month = 0;
    // Ignoring does not shorten the session's ledger list, so the index can run straight through
    // it.
    for (int i = 0; i < static_cast<int>(matched.Session().ledgers.size()); ++i)
        matched.Ignore(i);
    EXPECT_EQ(matched.NextCheck(), Check::Confirm);

    // The selections' rules.
    EXPECT_TRUE(ImporterState::CanIgnore(1));
    EXPECT_FALSE(ImporterState::CanIgnore(0));
    EXPECT_TRUE(ImporterState::CanMatch(1, 1));
    EXPECT_FALSE(ImporterState::CanMatch(1, 0));
    EXPECT_FALSE(ImporterState::CanMatch(0, 1));
    EXPECT_TRUE(ImporterState::CanUnMatch(1));
    EXPECT_FALSE(ImporterState::CanUnMatch(0));
}

TEST(ImporterStateTest, SaveMatchingsIsAnEditThatMarksTheDocument) {
    // Declared before the document, which is given its address, so that it outlives it.
    const test::ItemClock clock;
    Doc::Document document(Edition::Advanced, "", &clock);
    // The document takes over the forecast. The state is built afterwards, on document.Root(), so
    // that it works on the model the edit will change.
    document.Replace(Forecast());
    ImporterState state(document.Root(), 0, 0, Edition::Advanced);
    state.SelectPackageEntry(7);
    ASSERT_TRUE(state.Load(Data("xero/cash-summary.xml")));
    state.Match(LedgerPosition(state, "Sales"), RowPosition(state, "Sales"));
    // Until this edit is applied, the match is held by the session; applying it writes the list
    // into the forecast.
    const auto result = document.Apply(Doc::SaveImportMatchings(state.Session()));
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(document.IsModified());
    // Read from the company's copy in the combined scenario, -1, although the importer was opened
    // with company 0 and year 0.
    const auto& saved = document.Root().GetCompany(0, -1, 0).matchingList.matchings;
    // Only the one matched ledger is saved; the file's unmatched ledgers leave no entry.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].ledgerAccount, "Sales");
    EXPECT_EQ(saved[0].rowName, "Sales");
}

// An amount the reader could not read is listed with the error icon and its text, never as a
// figure, and the Import button refuses before it asks for the month.
TEST(ImporterStateTest, AnUnreadableAmountShowsTheErrorIconAndItsTextAndStopsTheImport) {
    auto root = Forecast();
    ImporterState state(*root, 0, 0, Edition::Advanced);
    state.SelectPackageEntry(2);  // Generic
    ASSERT_TRUE(state.Load(Data("generic/unreadable.csv")));
    // One bad amount does not fail the load: Sales keeps its figure, and the other three show the
    // text from the file.
    EXPECT_EQ(Lines(state.Ledgers()),
              (std::vector<std::string>{"Sales|-$1,150.00#4", "Rent|Cannot read \"1.5E+03\"#2",
                                        "Wages|Cannot read \"4,50\"#2",
                                        "Power|Cannot read \"12abc\"#2"}));
    // No month has been chosen either, so this result shows that unreadable amounts are checked
    // first.
    EXPECT_EQ(state.NextCheck(), ImporterState::Check::Unreadable);
    // Hide Zeros keeps them: their 0 is no figure.
    state.hideZeros = true;
    EXPECT_EQ(state.Ledgers().lines.size(), 4u);
    state.hideZeros = false;
    // Ignoring the three unreadable ledgers lifts the block. Sales is still unmatched, but the
    // missing month is reported before that.
    state.Ignore(1);
    state.Ignore(2);
    state.Ignore(3);
    EXPECT_EQ(state.NextCheck(), ImporterState::Check::NoMonth);
    state.showAll = true;
    // Once ignored, the ledger has the icon of a handled one, yet still shows its text and not a
    // figure.
    EXPECT_EQ(Lines(state.Ledgers())[1], "Rent|Cannot read \"1.5E+03\"#1");
}

}  // namespace
