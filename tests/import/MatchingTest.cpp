#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../model/ForecastFixture.h"
#include "import/matching/Importer.h"
#include "import/parsers/Parsers.h"

namespace {

using BaseStruct::Currency;
using BaseStruct::String;
using Database::Edition;
using Database::Money;
using Import::ImportSession;
using Import::QuorvelLedger;

// The test forecast: Sales, Other Sales (income), Rent (expense), Interest (other income),
// Term Deposit (investment), Bank Loan (loan) and the bank row of a new year.
std::unique_ptr<Database::CPERT> MakeImportForecast() {
    auto root = test::MakeForecast();
    // The order of these calls fixes each row's position within its type, and the tests rely on
    // it: Sales is income 0 and Other Sales income 1, while the others are number 0 of their type.
    root->AddItem("Sales", Item::Income);
    root->AddItem("Other Sales", Item::Income);
    root->AddItem("Rent", Item::Expense);
    root->AddItem("Interest", Item::OtherIncome);
    root->AddItem("Term Deposit", Item::Investment);
    root->AddItem("Bank Loan", Item::Loan);
    return root;
}

// Gives every company a tax setup "GST" with rate "S" of 15 % and a tax item; item slots choose it.
void AddGst(Database::CPERT& root) {
    for (auto* company : root.CollectCompanies()) {
        auto& setup = company->taxSetups.Append(std::make_unique<Database::CTaxSetup>("GST"));
        auto& rate = setup.rates.Append(std::make_unique<Database::CTaxRate>("S"));
        // The rate is in hundredths of a percent, so 1500 is 15 %.
        rate.subRates.Append(std::make_unique<Database::CTaxSubRate>(1990, 0, 1500));
    }
    root.AddItem("GST", Item::Tax);
    test::ForEveryYear(root, [](Database::CYear& year) {
        // Only rows that exist now get a tax slot, so a test adds its income and expense rows
        // before calling this.
        for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
            for (const auto& row : year.Items(type)) {
                // The cast to a reference throws if a row in this type range is not a CItem, so a
                // wrong assumption about the range fails the test instead of skipping the row.
                auto& item = dynamic_cast<Item::CItem&>(*row);
                // One slot for the one tax setup; the value 0 picks its first rate, the 15 % one.
                item.taxSlots.assign(1, 0);
            }
        }
    });
}

// Puts a ledger into the session without reading a file. The amount is in ten-thousandths, so
// 2500000 means 250.00, and the index is the ledger's position in the list, taken before the list
// grows.
void AddLedger(ImportSession& session, const char* name, std::int64_t amount) {
    session.ledgers.push_back(
        {String(name), Currency(amount), static_cast<int>(session.ledgers.size())});
    // Loading a file is what normally sets this flag; here the ledgers are added by hand, so it
    // has to be set by hand too.
    session.ledgersLoaded = true;
}

// Returns the first row with this name, as a reference into session.rows; it must not be kept
// across a rebuild of the rows. The tests therefore look the row up again each time they need it.
const QuorvelLedger& RowNamed(const ImportSession& session, const char* name) {
    for (const auto& row : session.rows) {
        if (row.name == name) return row;
    }
    // Throwing ends the test with the missing name in the message, where a null result would have
    // to be checked by each caller.
    throw std::runtime_error(std::string("no row ") + name);
}

TEST(ForecastRowsTest, AdvancedOffersSubRowsAndStandardOneRowPerItem) {
    auto root = MakeImportForecast();
    const auto& year = test::YearOf(*root, 0, -1, 0);
    std::vector<std::string> advanced;
    for (const auto& row : Import::BuildForecastRows(year, Edition::Advanced))
        advanced.push_back(row.name.Str() + "|" +
                           Import::RowTypeText(row.type, row.subRow, Edition::Advanced) + "|" +
                           row.Key().Str());
    // Each key reads type, position, sub row: Other Sales is type 0, position 1, whole row 0,
    // hence 0-1-0. Banks, investments and loans are split into sub rows 1 to 3. The type text
    // follows the cash: an advance to a deposit is a payment, while an advance from a loan is a
    // receipt.
    EXPECT_EQ(advanced, (std::vector<std::string>{
                            "Sales|Income|0-0-0",
                            "Other Sales|Income|0-1-0",
                            "Rent|Expense|2-0-0",
                            "Interest|Other Income|3-0-0",
                            "Bank A/C - Net Movement|Bank A/C|8-0-1",
                            "Bank A/C - Interest Received|Other Income|8-0-2",
                            "Bank A/C - Interest Paid|Interest|8-0-3",
                            "Term Deposit - Advance|Capital Payment|9-0-1",
                            "Term Deposit - Interest|Other Income|9-0-2",
                            "Term Deposit - Payments|Capital Receipt|9-0-3",
                            "Bank Loan - Advance|Capital Receipt|10-0-1",
                            "Bank Loan - Interest|Interest|10-0-2",
                            "Bank Loan - Payments|Capital Payment|10-0-3",
                        }));
    std::vector<std::string> standard;
    for (const auto& row : Import::BuildForecastRows(year, Edition::Standard))
        standard.push_back(row.name.Str() + "|" +
                           Import::RowTypeText(row.type, row.subRow, Edition::Standard) + "|" +
                           row.Key().Str());
    // Without sub rows the last part of each key is 0 and the type text is the item's own, so the
    // same year gives seven rows instead of thirteen.
    EXPECT_EQ(standard, (std::vector<std::string>{
                            "Sales|Income|0-0-0", "Other Sales|Income|0-1-0", "Rent|Expense|2-0-0",
                            "Interest|Other Income|3-0-0", "Bank A/C|Bank A/C|8-0-0",
                            "Term Deposit|Investment|9-0-0", "Bank Loan|Loan|10-0-0"}));
    // Hidden items are offered too.
    root->GetCompany(0, -1, 0).GetYear(0).GetItem(Item::Expense, 0).SetHidden(true);
    EXPECT_EQ(Import::BuildForecastRows(year, Edition::Standard).size(), 7u);
}

// The comparison ignores case and looks only at the beginning of an entry: "Reckon" gives 6
// although entry 5, "QuickBooks/Reckon", contains it as well. Text that begins no entry gives -1.
TEST(PackageListTest, FormatTextSelectsTheEntryThatBeginsWithIt) {
    EXPECT_EQ(Import::FindPackageEntry("QuickBooks"), 5);  // a new company's default
    EXPECT_EQ(Import::FindPackageEntry("xero"), 7);
    EXPECT_EQ(Import::FindPackageEntry("Accredo"), 0);  // found last, after the others
    EXPECT_EQ(Import::FindPackageEntry("Reckon"), 6);
    EXPECT_EQ(Import::FindPackageEntry("Sage"), -1);
}

TEST(AddImportedAmountTest, ConversionTable) {
    // One conversion: how the forecast shows its figures, the tax rate in hundredths of a percent,
    // the ledger amount in ten-thousandths, how the ledger states it, and the cents expected. Tax
    // is converted only where the two flags differ.
    struct Case {
        bool exclusiveDisplay;
        Database::Rate rate;
        std::int64_t amount;
        bool exclusiveImport;
        Money cents;
    };
    // Worked case: 1150000 is 115.00 including 15 % tax; divided by 1.15 it is 100.00, so 10000
    // cents. The small amounts catch floating-point results that fall just under a whole cent and
    // are then cut. With a rate of -100 % the divisor would be zero, so that amount passes
    // unconverted.
    for (const Case& c : std::vector<Case>{
             {true, 1500, 1150000, true, 11500},  // modes agree: plain cents
             {false, 1500, -1150000, false, -11500},
             {true, 1500, 1150000, false, 10000},    // 115.00 inclusive shown exclusive
             {true, 1500, -1150100, false, -10000},  // -100.0087 cut toward zero
             {false, 1500, 1000000, true, 11500},    // 100.00 exclusive shown inclusive
             {false, 1500, 10000, true, 115},        // 1.00 x 1.15 (floating point gives 1.14)
             {true, 1000, 3300, false, 30},          // 0.33 / 1.1 (floating point gives 0.29)
             {true, 0, 1234567, false, 12345},       // no rate: plain cents
             {true, -10000, 500000, false, 5000},    // an impossible rate converts nothing
         }) {
        // Starting from 7 instead of 0 shows that the amount is added to the target and does not
        // replace it, which is what lets several ledgers share one row.
        Money target = 7;
        Import::AddImportedAmount(target, c.exclusiveDisplay, c.rate, c.amount, c.exclusiveImport);
        EXPECT_EQ(target, 7 + c.cents) << c.rate << " " << c.amount;
    }
}

TEST(ImportSessionTest, OpeningTakesTheCompanySettingsAndSavingReplacesTheMatchings) {
    auto root = MakeImportForecast();
    // The Advanced edition keeps its import settings on the combined scenario, -1, so that is the
    // company filled here.
    auto& company = root->GetCompany(0, -1, 0);
    company.importFile = "/tmp/ledger.csv";
    company.importFlag = true;
    Database::MatchingRecord saved;
    saved.ledgerAccount = "4000 - Sales";
    saved.rowName = "Sales";
    saved.type = Item::Income;
    saved.rowPosition = 0;
    company.matchingList.matchings = {saved};

    ImportSession session(*root, 0, 0, Edition::Advanced);
    EXPECT_EQ(session.filePath, "/tmp/ledger.csv");
    EXPECT_EQ(session.packageName, "QuickBooks/Reckon");  // the default format "QuickBooks"
    // Taken from the company's importFlag, set to true above.
    EXPECT_TRUE(session.taxInclusive);
    ASSERT_EQ(session.matchings.size(), 1u);
    // The forecast year starts in April, which is why import month 0 ends up at index 3 of the
    // figure arrays.
    EXPECT_EQ(session.MonthNames().front(), "April");
    EXPECT_EQ(session.MonthNames().size(), 12u);

    // Choosing this package turns the inclusive setting off and locks the choice, overriding what
    // the company had stored.
    session.SelectPackage("BankLink");
    EXPECT_FALSE(session.taxInclusive);
    EXPECT_TRUE(session.TaxChoiceLocked());

    // The dialog works on copies until the matchings are saved.
    session.Match("6200 - Rent", RowNamed(session, "Rent"));
    // No ledger is loaded in this session: a matching is found by the ledger's name, so it can be
    // made without the ledger. The company still holds just the one saved above.
    EXPECT_EQ(company.matchingList.matchings.size(), 1u);
    session.SaveMatchings();
    // Saving writes the session's whole list back. The matching that was there at opening keeps
    // its place and the new one follows it.
    ASSERT_EQ(company.matchingList.matchings.size(), 2u);
    EXPECT_EQ(company.matchingList.matchings[0], saved);  // every field through the session
    EXPECT_EQ(company.matchingList.matchings[1].rowName, "Rent");
    // The Standard edition keeps them on scenario 0 of view 0.
    ImportSession standard(*root, 0, 0, Edition::Standard);
    // The matchings were saved on scenario -1, and nothing has been saved on scenario 0, so a
    // Standard session starts with none.
    EXPECT_TRUE(standard.matchings.empty());
}

TEST(ImportSessionTest, LoadReadsTheChosenPackageAndFailureShowsNoLedgers) {
    auto root = MakeImportForecast();
    ImportSession session(*root, 0, 0, Edition::Advanced);
    session.SelectPackage("Generic");
    ASSERT_TRUE(session.Load(std::string(QUORVEL_IMPORT_DATA) + "/generic/ledger-amount.csv"));
    ASSERT_EQ(session.ledgers.size(), 5u);
    // The comma belongs to the name and must not split it into two fields. The index is the
    // ledger's place in the list, counted from 0.
    EXPECT_EQ(session.ledgers[3].name, "Power, Gas");
    EXPECT_EQ(session.ledgers[3].index, 3);
    session.SelectPackage("Accredo");
    // The same file is unreadable as an Accredo export. The failed load must also drop the five
    // ledgers read before, or the user would go on matching accounts of another package.
    EXPECT_FALSE(session.Load(std::string(QUORVEL_IMPORT_DATA) + "/generic/ledger-amount.csv"));
    EXPECT_FALSE(session.ledgersLoaded);
    EXPECT_TRUE(session.ledgers.empty());
}

// A ledger file that cannot be read at all is told from one whose content is refused: the first
// carries the system's words for the command-line tool, both keep the dialog's problem text, and
// a device or a pipe is refused without being read.
TEST(ImportSessionTest, AnUnreadableFileIsToldFromARejectedOne) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("quorvel-unreadable-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string big = (dir / "big.csv").string();
    std::ofstream(big) << "Ledger,Amount\n";
    fs::resize_file(big, static_cast<std::uintmax_t>(QuorvelImportLib::kMaxFileBytes) + 1);
    const std::string pipe = (dir / "pipe.csv").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string data = std::string(QUORVEL_IMPORT_DATA) + "/generic";
    const struct {
        const char* what;
        std::string path;
        const char* package;
        std::string readError;  // empty: refused for its content
        std::string problem;
    } cases[] = {
        {"missing", data + "/none.csv", "Generic", data + "/none.csv: No such file or directory",
         "The file " + data + "/none.csv does not exist"},
        {"a folder", data, "Generic", data + " is a folder, not a file",
         "The file " + data + " cannot be opened for reading"},
        {"another package's layout", data + "/ledger-amount.csv", "Xero", "",
         "Expected an XML spreadsheet: a Workbook element holding a Worksheet holding a Table"},
        {"larger than any export", big, "Generic", "", "The file is larger than 16 MB"},
        {"a pipe", pipe, "Generic", "", "The file " + pipe + " cannot be opened for reading"},
    };
    auto root = MakeImportForecast();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImportSession session(*root, 0, 0, Edition::Advanced);
        session.SelectPackage(c.package);
        EXPECT_FALSE(session.Load(c.path));
        EXPECT_EQ(session.LoadUnreadable(), !c.readError.empty());
        EXPECT_EQ(session.readError, c.readError);
        EXPECT_EQ(session.loadProblem, c.problem);
        EXPECT_TRUE(session.ledgers.empty());
    }
    // A load that succeeds after a failed one leaves no reason behind.
    ImportSession session(*root, 0, 0, Edition::Advanced);
    session.SelectPackage("Generic");
    EXPECT_FALSE(session.Load(data + "/none.csv"));
    ASSERT_TRUE(session.Load(data + "/ledger-amount.csv"));
    EXPECT_FALSE(session.LoadUnreadable());
    EXPECT_TRUE(session.loadProblem.empty());
    fs::remove_all(dir);
}

// Matchings saved while the Xero names kept their entities ("Wages &amp; Salaries") still match
// the decoded names the reader gives now; matching anew keeps one matching, under the decoded name.
TEST(ImportSessionTest, AMatchingSavedWithEntitiesMatchesTheDecodedLedger) {
    auto root = MakeImportForecast();
    auto& company = ImportSession::DialogCompany(*root, 0, Edition::Advanced);
    company.matchingList.matchings = {{"Wages &amp; Salaries", "Rent", Item::Expense, 0, 0},
                                      {"Tea &#38; Coffee", "", -1, -1, 0}};
    ImportSession session(*root, 0, 0, Edition::Advanced);
    session.SelectPackage("Xero");
    ASSERT_TRUE(session.Load(std::string(QUORVEL_IMPORT_DATA) + "/xero/cash-summary.xml"));
    const auto* wages = session.FindMatching("Wages & Salaries");
    ASSERT_NE(wages, nullptr);
    EXPECT_EQ(wages->ledgerAccount, "Wages &amp; Salaries");
    EXPECT_EQ(RowNamed(session, "Rent").amount.Get(), 45000000);
    EXPECT_EQ(session.LedgerIcon(session.ledgers[3]), Import::MatchedLedger);
    // Matched or ignored again: still one matching each, now under the name as read.
    AddLedger(session, "Tea & Coffee", 100);
    session.Ignore("Tea & Coffee");
    session.Match("Wages & Salaries", RowNamed(session, "Rent"));
    ASSERT_EQ(session.matchings.size(), 2u);
    EXPECT_EQ(session.matchings[0].ledgerAccount, "Wages & Salaries");
    EXPECT_EQ(session.matchings[1].ledgerAccount, "Tea & Coffee");
    EXPECT_TRUE(session.matchings[1].IsIgnored());
    // Only the entities are decoded: other names compare as they stand.
    EXPECT_TRUE(Import::SameLedger("A &lt;B&gt;", "A <B>"));
    EXPECT_FALSE(Import::SameLedger("A &nbsp;B", "A \u00a0B"));
    EXPECT_FALSE(Import::SameLedger("Wages & Salaries", "Wages &amp; Salaries"));
}

// A ledger whose amount text cannot be read shows the error icon and stops the import until it
// is ignored; matching it does not help.
TEST(ImportSessionTest, AnUnreadableAmountStopsTheImportUntilTheLedgerIsIgnored) {
    auto root = MakeImportForecast();
    ImportSession session(*root, 0, 0, Edition::Advanced);
    session.SelectPackage("Generic");
    ASSERT_TRUE(session.Load(std::string(QUORVEL_IMPORT_DATA) + "/generic/unreadable.csv"));
    ASSERT_EQ(session.ledgers.size(), 4u);
    EXPECT_EQ(session.LedgerIcon(session.ledgers[0]), Import::UnmatchedLedger);
    EXPECT_EQ(session.LedgerIcon(session.ledgers[1]), Import::UnreadableAmount);
    EXPECT_EQ(session.UnreadableLedgers().size(), 3u);
    session.Match("Rent", RowNamed(session, "Rent"));
    EXPECT_EQ(session.LedgerIcon(session.ledgers[1]), Import::UnreadableAmount);
    EXPECT_EQ(RowNamed(session, "Rent").amount.Get(), 0);
    session.Ignore("Rent");
    session.Ignore("Wages");
    EXPECT_EQ(session.LedgerIcon(session.ledgers[1]), Import::MatchedLedger);  // as ignored ones
    EXPECT_EQ(session.UnreadableMessage(),
              "The amount of ledger \"Power\" cannot be read: \"12abc\"\n"
              "Nothing was imported. Correct the export, or ignore the ledger.");
    session.Ignore("Power");
    EXPECT_TRUE(session.UnreadableLedgers().empty());
    EXPECT_EQ(session.UnreadableMessage(), "");

    // The decimal comma is the user's choice for the Generic layout.
    session.decimalComma = true;
    ASSERT_TRUE(session.Load(std::string(QUORVEL_IMPORT_DATA) + "/generic/decimal-comma.csv"));
    EXPECT_EQ(session.ledgers[0].amount.Get(), -125000000);
    EXPECT_TRUE(session.UnreadableLedgers().empty());
    session.decimalComma = false;
    ASSERT_TRUE(session.Load(std::string(QUORVEL_IMPORT_DATA) + "/generic/decimal-comma.csv"));
    // Rent and Power are still ignored: only Sales stops the import.
    ASSERT_EQ(session.UnreadableLedgers().size(), 1u);
    EXPECT_EQ(session.UnreadableLedgers()[0]->name, "Sales");
    EXPECT_EQ(session.UnreadableLedgers()[0]->unreadable, "-12.500,00");
    // A refused file keeps the reason for the ledger list.
    EXPECT_FALSE(session.Load(std::string(QUORVEL_IMPORT_DATA) + "/generic/short-row.csv"));
    EXPECT_NE(session.loadProblem.find("line 2 has 2"), std::string::npos) << session.loadProblem;
}

TEST(ImportSessionTest, RefreshSumsMatchedLedgersPerRowAndListsWhatIsLeft) {
    auto root = MakeImportForecast();
    ImportSession session(*root, 0, 0, Edition::Advanced);
    // Two credits for one row, a debit, a small amount to ignore and a zero balance: between them
    // they cover the states a ledger can be in below.
    AddLedger(session, "4000 - Sales", -10000000);
    AddLedger(session, "4010 - Web Sales", -2500000);
    AddLedger(session, "6200 - Rent", 2500000);
    AddLedger(session, "9999 - Rounding", 100);
    AddLedger(session, "8000 - Suspense", 0);
    session.Match("4000 - Sales", RowNamed(session, "Sales"));
    session.Match("4010 - Web Sales", RowNamed(session, "Sales"));
    session.Ignore("9999 - Rounding");
    // The row's sum keeps the ledger's sign and unit: -10000000 and -2500000 make -12500000. The
    // sign is turned and the amount cut to cents only when figures are written. Matching and
    // ignoring refresh the sums by themselves.
    EXPECT_EQ(RowNamed(session, "Sales").amount.Get(), -12500000);
    EXPECT_EQ(RowNamed(session, "Rent").amount.Get(), 0);
    // The row shows the sum of both ledgers, but each matching carries the amount of its own
    // ledger alone.
    EXPECT_EQ(session.FindMatching("4010 - Web Sales")->amount.Get(), -2500000);
    // Ignoring a ledger is stored as a matching too, so it can be found here and the ledger no
    // longer counts as left over.
    EXPECT_EQ(session.FindMatching("9999 - Rounding")->amount.Get(), 100);
    EXPECT_TRUE(session.HasUnmatchedAmounts());  // Rent

    // Ledger list: unmatched only unless Show All; Hide Zeros drops the zero ones.
    const auto names = [&](bool showAll, bool hideZeros) {
        std::vector<std::string> out;
        // Joining the name and the icon number checks the filter, the order and the icon in one
        // comparison. Among unmatched ledgers, icon 4 marks one with an amount and icon 5 one with
        // a zero balance.
        for (const auto* l : session.VisibleLedgers(showAll, hideZeros))
            out.push_back(l->name.Str() + ":" + std::to_string(session.LedgerIcon(*l)));
        return out;
    };
    EXPECT_EQ(names(false, false),
              (std::vector<std::string>{"6200 - Rent:4", "8000 - Suspense:5"}));
    EXPECT_EQ(names(false, true), (std::vector<std::string>{"6200 - Rent:4"}));
    // Five ledgers less the one with a zero balance.
    EXPECT_EQ(names(true, true).size(), 4u);

    // Matching icons: with its row, ignored, and a row that no longer exists.
    EXPECT_EQ(session.MatchingIcon(*session.FindMatching("4000 - Sales")), 3);
    EXPECT_EQ(session.MatchingIcon(*session.FindMatching("9999 - Rounding")), 5);
    session.Match("6200 - Rent", RowNamed(session, "Rent"));
    // 8000 - Suspense is still unmatched, but its balance is zero, so it does not count.
    EXPECT_FALSE(session.HasUnmatchedAmounts());
    root->RemoveItem(Item::Expense, 0);
    // The session holds its own list of rows, which still contains Rent after the item has left
    // the tree; rebuilding brings it into line.
    session.RebuildRows();
    EXPECT_EQ(session.MatchingIcon(*session.FindMatching("6200 - Rent")), 6);
    EXPECT_FALSE(session.HasUnmatchedAmounts());  // matched, though to nothing

    // The two sort keys share the first entry and differ in the last: key 0 gives the order of the
    // account names, while key 3 puts Rent, whose row is gone, at the end.
    session.SortMatchings(3);
    EXPECT_EQ(session.matchings.front().ledgerAccount, "4000 - Sales");
    EXPECT_EQ(session.matchings.back().ledgerAccount, "6200 - Rent");
    session.SortMatchings(0);
    EXPECT_EQ(session.matchings.front().ledgerAccount, "4000 - Sales");
    EXPECT_EQ(session.matchings.back().ledgerAccount, "9999 - Rounding");

    session.UnMatch("4000 - Sales");
    EXPECT_EQ(session.FindMatching("4000 - Sales"), nullptr);
    // Only the web sales are left on the row, so the sum was refreshed when the matching was
    // removed.
    EXPECT_EQ(RowNamed(session, "Sales").amount.Get(), -2500000);
}

// Every figure of month t of a year's rows types 0..10, for comparing whole imports.
std::vector<Money> Snapshot(const Database::CYear& year) {
    std::vector<Money> out;
    for (int type = Item::Income; type <= Item::Loan; ++type) {
        for (const auto& row : year.Items(type)) {
            // The rows of these types belong to different classes, so each is tried in turn, and a
            // row of none of them adds nothing. Whole arrays are copied, so a stray write to
            // another month shows as well.
            if (auto* i = dynamic_cast<Item::CItem*>(row.get())) {
                out.insert(out.end(), i->actual.begin(), i->actual.end());
                out.insert(out.end(), i->expected.begin(), i->expected.end());
                out.insert(out.end(), i->percent.begin(), i->percent.end());
                out.insert(out.end(), i->mode.begin(), i->mode.end());
            } else if (auto* b = dynamic_cast<Item::CBank*>(row.get())) {
                // Inputs and imported interest only; the bank's balances are not part of the
                // snapshot and are checked separately where the real calculation runs.
                out.insert(out.end(), b->actualAdjustments.begin(), b->actualAdjustments.end());
                out.insert(out.end(), b->expectedAdjustments.begin(), b->expectedAdjustments.end());
                out.insert(out.end(), b->actualCreditInterest.begin(),
                           b->actualCreditInterest.end());
                out.insert(out.end(), b->actualOverdraftInterest.begin(),
                           b->actualOverdraftInterest.end());
            } else if (auto* l = dynamic_cast<Item::CLoan*>(row.get())) {
                for (const auto* a : {&l->actualAdvances, &l->actualPayments, &l->actualInterest,
                                      &l->expectedAdvances, &l->expectedPayments})
                    out.insert(out.end(), a->begin(), a->end());
            } else if (auto* x = dynamic_cast<Item::CTaxSum*>(row.get())) {
                out.insert(out.end(), x->actualAdjustments.begin(), x->actualAdjustments.end());
                out.insert(out.end(), x->expectedAdjustments.begin(), x->expectedAdjustments.end());
            }
        }
    }
    // A flat list without marks between the rows, so two snapshots compare meaningfully only when
    // the year has the same rows in the same order.
    return out;
}

// Each test gets a fresh tree with two scenarios. Warnings and the calculation count add up over
// the imports within one test, and calculatedTax must be set before the import it is meant for.
class WriteFiguresTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = MakeImportForecast();
        root->AddScenario("Scenario 2", 1, 1);  // every copy of the tree has the rows
    }
    // Matches each ledger to the named row and imports month k (0 = April) of year 0.
    void Import(Edition edition, const std::vector<std::pair<const char*, std::int64_t>>& ledgers,
                const std::vector<const char*>& rows, int k = 0) {
        // A new session for each import, as when the dialog is opened again: it starts from the
        // settings and matchings the previous import left on the company.
        ImportSession session(*root, 0, 0, edition);
        session.SelectPackage("Generic");
        // Nothing is read from this path; it is set so that a test can find it among the company's
        // saved settings.
        session.filePath = "/data/march.csv";
        for (size_t i = 0; i < ledgers.size(); ++i) {
            AddLedger(session, ledgers[i].first, ledgers[i].second);
            // The lists run in parallel: ledger i goes to rows[i], so rows must be at least as
            // long as ledgers. An unknown row name throws.
            session.Match(ledgers[i].first, RowNamed(session, rows[i]));
        }
        session.WriteFigures(
            k, [&] { Calculate(); }, [&](const std::string& text) { warnings.push_back(text); });
    }
    // Stands in for the calculation: counts its calls and, where a test sets them, puts tax
    // figures on the tax rows as a calculation would.
    void Calculate() {
        ++calculations;
        // By default the tree is left untouched, so the figures a test reads are exactly those the
        // import wrote.
        if (!calculatedTax) return;
        test::ForEveryYear(*root, [&](Database::CYear& year) {
            // Tests that do not call AddGst have no tax row.
            if (year.GetItemCount(Item::Tax) == 0) return;
            auto& tax = year.GetItemAs<Item::CTaxSum>(Item::Tax, 0);
            // April only, index 3. An import into another month finds no tax figures from here.
            tax.actualTaxOnSales[3] = 3000;
            tax.actualTaxOnExpenses[3] = 1000;
            tax.actualPayments[3] = 200;
            tax.actualRefunds[3] = 50;
            tax.expectedTaxOnSales[3] = 3000;
            tax.expectedTaxOnExpenses[3] = 1000;
        });
    }
    // Collects the years afresh on each call, so a view or scenario added beforehand is included.
    // The pointers refer into the tree and hold only while its structure stays as it is.
    std::vector<Database::CYear*> Years() {
        std::vector<Database::CYear*> years;
        test::ForEveryYear(*root, [&](Database::CYear& y) { years.push_back(&y); });
        return years;
    }

    std::unique_ptr<Database::CPERT> root;
    std::vector<std::string> warnings;
    int calculations = 0;
    bool calculatedTax = false;
};

TEST_F(WriteFiguresTest, AdvancedWritesActualsOfTheMonthInEveryViewAndScenario) {
    root->AddView("Second", 0);
    // Figures already in the month are replaced; other months stay.
    for (auto* year : Years()) {
        // Other Sales is matched to nothing, yet its April figure must become 0: the import clears
        // the whole month, not just the rows it writes. The 555 in May must survive.
        year->GetItemAs<Item::CItem>(Item::Income, 1).actual[3] = 999;
        year->GetItemAs<Item::CItem>(Item::Income, 1).actual[4] = 555;
    }
    // Signs and units: a credit of -1000000 becomes an income of 10000 cents, a debit of 250000 an
    // expense of 2500 cents. The bank amount keeps its sign and becomes 500000.
    Import(Edition::Advanced,
           {{"4000 - Sales", -1000000}, {"6200 - Rent", 250000}, {"Bank", 50000000}},
           {"Sales", "Rent", "Bank A/C - Net Movement"});
    int copies = 0;
    for (auto& view : root->views) {
        for (auto& scenario : view->scenarios) {
            auto& company = scenario->GetCompany(0);
            auto& year = company.GetYear(0);
            ++copies;
            EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Income, 0).actual[3], 10000);
            EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Expense, 0).actual[3], 2500);
            EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Income, 1).actual[3], 0);
            EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Income, 1).actual[4], 555);
            // The bank's own input carries the Net Movement less the cash of the rows.
            EXPECT_EQ(year.GetItemAs<Item::CBank>(Item::BankAC, 0).actualAdjustments[3],
                      500000 - (10000 - 2500));
            // The Advanced edition writes actuals; the expected figure of the same month stays as
            // it was.
            EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Income, 0).expected[3], 0);
        }
        // Every view's combined-scenario company keeps the import settings and the matchings.
        auto& company = view->GetScenario(-1).GetCompany(0);
        EXPECT_EQ(company.importFile, "/data/march.csv");
        EXPECT_EQ(company.importFormat, "Generic");
        EXPECT_EQ(company.matchingList.matchings.size(), 3u);
    }
    EXPECT_EQ(copies, 6);  // 2 views x (combined + 2 scenarios)
    // One calculation per copy for the tax step; for each user scenario's copy two more to check
    // the bank's movement (the stand-in calculation moves no bank: the correction is taken
    // back); one at the end.
    EXPECT_EQ(calculations, copies + 4 * 2 + 1);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(WriteFiguresTest, AdvancedBankInterestInvestmentsLoansAndTax) {
    AddGst(*root);
    calculatedTax = true;
    Import(Edition::Advanced,
           {{"Interest received", -12000},
            {"Overdraft interest", 3000},
            {"Deposit", 200000},
            {"Deposit interest", -5000},
            {"Loan drawn", -1000000},
            {"Loan repaid", 40000},
            {"Loan interest", 7000},
            {"GST", -150000}},
           {"Bank A/C - Interest Received", "Bank A/C - Interest Paid", "Term Deposit - Advance",
            "Term Deposit - Interest", "Bank Loan - Advance", "Bank Loan - Payments",
            "Bank Loan - Interest", "GST"});
    auto& year = test::YearOf(*root, 0, 0, 0);
    const auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
    const auto& deposit = year.GetItemAs<Item::CLoan>(Item::Investment, 0);
    const auto& loan = year.GetItemAs<Item::CLoan>(Item::Loan, 0);
    const auto& gst = year.GetItemAs<Item::CTaxSum>(Item::Tax, 0);
    // Interest received is a credit in the ledger and changes sign; interest paid is a debit and
    // keeps it. Both are stored as positive amounts.
    EXPECT_EQ(bank.actualCreditInterest[3], 120);
    EXPECT_EQ(bank.actualOverdraftInterest[3], 30);
    // The debit of 20.00 is money put into the deposit, so it is an advance. For the loan below,
    // the advance comes from a credit, money drawn.
    EXPECT_EQ(deposit.actualAdvances[3], 2000);  // the deposit
    EXPECT_EQ(deposit.actualInterest[3], 50);    // interest credited ...
    EXPECT_EQ(deposit.actualPayments[3], 50);    // ... and paid out
    EXPECT_EQ(loan.actualAdvances[3], 10000);
    // Loan interest goes in twice, as interest charged and as part of what is paid: 400 repaid and
    // 70 interest make 470, so the interest does not raise the debt.
    EXPECT_EQ(loan.actualPayments[3], 400 + 70);
    EXPECT_EQ(loan.actualInterest[3], 70);
    // The tax row's input makes its net figure for the month the imported GST movement.
    const Money w = 1500;
    // The calculation already gives 3000 - 1000 - 200 + 50 = 1850 for the month. The input
    // supplies the rest of the imported 1500, which is -350. This needs the tax figures before the
    // row is written, hence a calculation during the import.
    EXPECT_EQ(gst.actualAdjustments[3], w + 1000 - 3000 + 200 - 50);
    // Cash of the written rows: +120 -30 -2000 +50 +10000 -470 +1500; no Net Movement matched.
    EXPECT_EQ(bank.actualAdjustments[3], -(120 - 30 - 2000 + 50 + 10000 - 470 + 1500));
}

TEST_F(WriteFiguresTest, TaxInclusiveImportIntoAnExclusiveForecast) {
    AddGst(*root);
    // Uses its own session because the fixture's Import has no way to choose tax-inclusive
    // figures.
    ImportSession session(*root, 0, 0, Edition::Advanced);
    session.SelectPackage("Generic");
    session.taxInclusive = true;
    AddLedger(session, "Rent", 1150000);
    session.Match("Rent", RowNamed(session, "Rent"));
    // Both callbacks may be left empty; the figures are written all the same.
    session.WriteFigures(0, nullptr, nullptr);
    // 115.00 including 15 % tax is 100.00 without it, and the forecast shows figures without tax.
    EXPECT_EQ(test::RowOf(*root, 0, 0, 0, 0, Item::Expense, 0).actual[3], 10000);
    EXPECT_TRUE(root->GetCompany(0, -1, 0).importFlag);
    // BankLink figures are always exclusive.
    session.SelectPackage("BankLink");
    session.taxInclusive = true;
    session.WriteFigures(0, nullptr, nullptr);
    // The flag set just above has no effect, so 115.00 goes in unconverted. The result is 11500
    // and not 21500, because a second write replaces the first.
    EXPECT_EQ(test::RowOf(*root, 0, 0, 0, 0, Item::Expense, 0).actual[3], 11500);
}

TEST_F(WriteFiguresTest, HiddenTargetIsUnhiddenEverywhereWithOneWarning) {
    for (auto* year : Years())
        year->GetItem(Item::Expense, 0).SetHidden(true);
    // Rent is hidden and gets a warning; Other Sales is visible and gets none.
    Import(Edition::Advanced, {{"Rent", 250000}, {"Sales", 0}}, {"Rent", "Other Sales"});
    // Rent is unhidden in several copies of the company, but the user hears of it once.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"Importing into hidden item 'Rent', unhiding item"});
    // Unhidden in the company's copies in every view and scenario; other companies keep theirs.
    for (auto& view : root->views) {
        for (auto& scenario : view->scenarios)
            EXPECT_FALSE(scenario->GetCompany(0).GetYear(0).GetItem(Item::Expense, 0).IsHidden());
    }
    EXPECT_TRUE(root->GetCompany(0, 0, -1).GetYear(0).GetItem(Item::Expense, 0).IsHidden());
}

TEST_F(WriteFiguresTest, RepeatingAnImportGivesTheSameFigures) {
    AddGst(*root);
    calculatedTax = true;
    const std::vector<std::pair<const char*, std::int64_t>> ledgers = {
        {"Sales", -1150000}, {"Rent", 230000}, {"GST", -80000}, {"Bank", 9000000}, {"Loan", 40000}};
    // Both editions run on the same tree, so the Standard import meets the actuals left by the
    // Advanced one.
    for (const Edition edition : {Edition::Advanced, Edition::Standard}) {
        const bool advanced = edition == Edition::Advanced;
        const std::vector<const char*> rows = {"Sales", "Rent", "GST",
                                               advanced ? "Bank A/C - Net Movement" : "Bank A/C",
                                               advanced ? "Bank Loan - Payments" : "Bank Loan"};
        Import(edition, ledgers, rows, 2);
        std::vector<std::vector<Money>> once;
        for (auto* year : Years())
            once.push_back(Snapshot(*year));
        Import(edition, ledgers, rows, 2);
        std::vector<std::vector<Money>> twice;
        for (auto* year : Years())
            twice.push_back(Snapshot(*year));
        // The second run starts from a tree that already holds the first run's tax and bank
        // inputs. If either were added to, or worked out from a total that still contains the old
        // input, the two snapshots would differ.
        EXPECT_EQ(once, twice);
    }
}

TEST_F(WriteFiguresTest, StandardWritesExpectedFiguresOfViewZerosScenarios) {
    AddGst(*root);
    calculatedTax = true;
    for (auto* year : Years()) {
        // Without clearing the mode as well, a row set to a percentage of income would keep that
        // setting beside the imported amount.
        auto& rent = year->GetItemAs<Item::CItem>(Item::Expense, 0);
        rent.mode[3] = 1;  // a percentage of income
        rent.percent[3] = 1000;
        // An actual in the imported month. The Standard edition works on expected figures, so it
        // must neither clear nor replace this one.
        year->GetItemAs<Item::CItem>(Item::Income, 1).actual[3] = 777;
    }
    Import(Edition::Standard,
           {{"Sales", -1000000},
            {"Rent", 250000},
            {"Interest", -7000},
            {"Bank", 50000000},
            {"Deposit", 200000},
            {"Loan", 40000},
            {"GST", -150000}},
           {"Sales", "Rent", "Interest", "Bank A/C", "Term Deposit", "Bank Loan", "GST"});
    for (int s = 0; s < 2; ++s) {
        auto& year = test::YearOf(*root, 0, s, 0);
        const auto& sales = year.GetItemAs<Item::CItem>(Item::Income, 0);
        const auto& rent = year.GetItemAs<Item::CItem>(Item::Expense, 0);
        EXPECT_EQ(sales.expected[3], 10000);
        EXPECT_EQ(sales.actual[3], 0);
        EXPECT_EQ(rent.expected[3], 2500);
        EXPECT_EQ(rent.mode[3], 0);  // the imported amount replaces the percentage
        EXPECT_EQ(rent.percent[3], 0);
        // The matched interest of 70 cents is not written to this row, and the cash sum for the
        // bank below leaves it out as well.
        EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::OtherIncome, 0).expected[3], 0);
        EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Income, 1).actual[3], 777);  // actuals stay
        // With one row per item there is no split into advance, interest and payments: the whole
        // deposit amount counts as an advance and the whole loan amount as a payment.
        EXPECT_EQ(year.GetItemAs<Item::CLoan>(Item::Investment, 0).expectedAdvances[3], 2000);
        EXPECT_EQ(year.GetItemAs<Item::CLoan>(Item::Loan, 0).expectedPayments[3], 400);
        // As in the Advanced case but without payments and refunds: the calculation gives 3000 -
        // 1000 = 2000, the import wants 1500, so the input is -500.
        EXPECT_EQ(year.GetItemAs<Item::CTaxSum>(Item::Tax, 0).expectedAdjustments[3],
                  1500 + 1000 - 3000);
        // Bank input: the matched amount, less the cash of the rows written.
        EXPECT_EQ(year.GetItemAs<Item::CBank>(Item::BankAC, 0).expectedAdjustments[3],
                  500000 - (10000 - 2500 - 2000 - 400 + 1500));
    }
    // The combined scenario is not written; the settings are on view 0's scenario 0 company.
    EXPECT_EQ(test::RowOf(*root, 0, -1, 0, 0, Item::Income, 0).expected[3], 0);
    EXPECT_EQ(root->GetCompany(0, 0, 0).importFormat, "Generic");
    EXPECT_EQ(root->GetCompany(0, 0, 0).matchingList.matchings.size(), 7u);
    EXPECT_EQ(calculations, 2 * 3 + 1);  // as in the Advanced case: three per copy, one at the end
}

}  // namespace

namespace {

// With the real calculation: the month's actual bank movement is exactly the imported Net
// Movement, the tax row carries the imported tax movement, and a second import changes nothing.
TEST_F(WriteFiguresTest, WithTheCalculationTheBankMovesByTheImportedNetMovement) {
    AddGst(*root);
    // Runs one complete import of June with the real calculation. The flag decides whether the
    // bank ledger takes part.
    const auto import = [&](bool withNetMovement) {
        ImportSession session(*root, 0, 0, Edition::Advanced);
        session.SelectPackage("Generic");
        const std::vector<std::pair<const char*, std::int64_t>> ledgers = {
            {"Sales", -1150000}, {"Rent", 230000}, {"GST", -80000}, {"Loan", 40000}};
        const std::vector<const char*> rows = {"Sales", "Rent", "GST", "Bank Loan - Payments"};
        for (size_t i = 0; i < ledgers.size(); ++i) {
            AddLedger(session, ledgers[i].first, ledgers[i].second);
            session.Match(ledgers[i].first, RowNamed(session, rows[i]));
        }
        // After a run with the bank, its matching is stored on the company and comes back at the
        // next opening. Without the ledger there is no amount behind it, so the bank counts as not
        // moving.
        if (withNetMovement) {
            AddLedger(session, "Bank", 9000000);
            session.Match("Bank", RowNamed(session, "Bank A/C - Net Movement"));
        }
        session.WriteFigures(
            2, [&] { root->Calculate(); }, nullptr);  // June
        root->Calculate();
    };
    // Import month 2 counted from April is June, index 5.
    constexpr int kJun = 5, kJul = 6;
    import(true);
    for (int s = 0; s < 2; ++s) {
        auto& year = test::YearOf(*root, 0, s, 0);
        const auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
        // A bank balance is held as the opening balance of its month, so July's less June's is the
        // movement of June: 9000000 imported gives 90000 cents.
        EXPECT_EQ(bank.actualBalance[kJul] - bank.actualBalance[kJun], 90000) << s;
        // The imported tax of -80000, with its sign turned and in cents.
        EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Total, 13).actual[kJun], 800) << s;
        // This total is the closing balance of June and must agree with the opening balance of
        // July.
        EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Total, 15).actual[kJun],
                  bank.actualBalance[kJul]);
    }
    const auto once = Snapshot(test::YearOf(*root, 0, 0, 0));
    import(true);
    // Compares the inputs after a second run; the corrections for tax and bank must come out the
    // same and not pile up.
    EXPECT_EQ(Snapshot(test::YearOf(*root, 0, 0, 0)), once);

    import(false);  // no Net Movement matched: the bank does not move
    const auto& bank = test::YearOf(*root, 0, 0, 0).GetItemAs<Item::CBank>(Item::BankAC, 0);
    // A movement of zero although sales, rent, tax and a loan payment were written: the bank's
    // input cancels their cash.
    EXPECT_EQ(bank.actualBalance[kJul], bank.actualBalance[kJun]);
}

// The bank's promise where the running total of the written rows cannot see everything the
// calculation books: a tax-inclusive forecast, two taxes on every row, the first tax row hidden,
// interest the calculation computes on the bank's balance (the Standard edition's expected
// figures) and interest of a second bank. In every scenario the first bank moves by exactly the
// imported Net Movement.
TEST(BankPromiseTest, TheFirstBankMovesByTheNetMovementWhateverTheCalculationBooks) {
    // Each edition gets its own tree, so nothing left by the first run can help or spoil the
    // second.
    for (const Edition edition : {Edition::Advanced, Edition::Standard}) {
        const bool advanced = edition == Edition::Advanced;
        SCOPED_TRACE(advanced ? "Advanced" : "Standard");
        auto root = MakeImportForecast();
        // Comes before the taxes and banks are set up, so the loops over companies and years below
        // reach the second scenario too.
        root->AddScenario("Scenario 2", 1, 1);
        AddGst(*root);
        for (auto* company : root->CollectCompanies()) {
            // A second tax of 8 % beside the 15 % one.
            auto& setup = company->taxSetups.Append(std::make_unique<Database::CTaxSetup>("PST"));
            auto& rate = setup.rates.Append(std::make_unique<Database::CTaxRate>("P"));
            rate.subRates.Append(std::make_unique<Database::CTaxSubRate>(1990, 0, 800));
        }
        root->AddItem("PST", Item::Tax);
        // A second bank after the first, so Bank A/C stays number 0 and remains the one whose
        // movement is checked.
        root->AddItem("Savings", Item::BankAC);
        root->SetTaxMode(0);  // figures include tax
        test::ForEveryYear(*root, [](Database::CYear& year) {
            for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
                // Replaces the single slot set by AddGst with two, one for each tax setup, so both
                // taxes fall on every row.
                for (const auto& row : year.Items(type))
                    dynamic_cast<Item::CItem&>(*row).taxSlots.assign(2, 0);
            }
            year.GetItem(Item::Tax, 0).SetHidden(true);
            auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
            // A balance to start from makes the rates below matter: the calculation then books
            // interest that came from no ledger, and the bank's input has to make up for it.
            bank.openingExpected = bank.openingActual = 1'000'000;
            bank.expectedCreditRate.fill(500);
            bank.expectedOverdraftRate.fill(1200);
        });
        ImportSession session(*root, 0, 0, edition);
        session.SelectPackage("Generic");
        session.taxInclusive = true;
        // Amounts such as 123.4567 do not come out in whole cents, so cutting them is part of what
        // the bank's input must absorb.
        const std::vector<std::pair<const char*, std::int64_t>> ledgers = {
            {"Sales", -1'234'567}, {"Rent", 345'678},   {"GST", -80'000},
            {"PST", -12'345},      {"Bank", 9'000'000}, {"Savings interest", -4'321},
            {"Loan", 40'000}};
        const std::vector<const char*> rows = {"Sales",
                                               "Rent",
                                               "GST",
                                               "PST",
                                               advanced ? "Bank A/C - Net Movement" : "Bank A/C",
                                               advanced ? "Savings - Interest Received" : "Savings",
                                               advanced ? "Bank Loan - Payments" : "Bank Loan"};
        for (size_t i = 0; i < ledgers.size(); ++i) {
            AddLedger(session, ledgers[i].first, ledgers[i].second);
            session.Match(ledgers[i].first, RowNamed(session, rows[i]));
        }
        session.WriteFigures(
            2, [&] { root->Calculate(); }, nullptr);  // June
        root->Calculate();
        constexpr int kJun = 5;
        // The Advanced edition also writes the combined scenario, -1; the Standard edition does
        // not, so its check starts at 0.
        for (int s = advanced ? -1 : 0; s < 2; ++s) {
            auto& year = test::YearOf(*root, 0, s, 0);
            const auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
            const auto& closing = year.GetItemAs<Item::CItem>(Item::Total, Item::BankBalance);
            // Closing balance of June less its opening balance, in the set of figures the edition
            // writes: actual for Advanced, expected for Standard.
            const Money moved = advanced ? closing.actual[kJun] - bank.actualBalance[kJun]
                                         : closing.expected[kJun] - bank.expectedBalance[kJun];
            // The match must be exact to the cent; a difference of one would mean that some amount
            // was rounded after the bank's input had been worked out.
            EXPECT_EQ(moved, 90'000) << "scenario " << s;
        }
    }
}

}  // namespace
