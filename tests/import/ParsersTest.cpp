#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import/parsers/Parsers.h"

namespace {

using namespace QuorvelImportLib;
using Import = QuorvelImportLib::Import;
using Expected = std::vector<std::pair<std::string, std::int64_t>>;

// The constructor call turns the macro's text into a string, so that the parts can be joined with
// +.
std::string DataPath(const std::string& name) {
    return std::string(QUORVEL_IMPORT_DATA) + "/" + name;
}

// Binary mode keeps line ends and control bytes as stored, so Parse sees the same bytes on each
// platform. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& name) {
    std::ifstream in(DataPath(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Reduces ledgers to plain pairs that compare with == and that the test library can print on a
// mismatch. Order and duplicates are kept, so a swapped or repeated ledger shows up as a
// difference.
Expected Flatten(const LedgerList& ledgers) {
    Expected out;
    for (const auto& l : ledgers)
        out.emplace_back(l.name.Str(), l.amount.Get());
    return out;
}

// With accepted false, ledgers stays empty and is not compared; the test then expects a refusal
// and a null ledger list.
struct FixtureCase {
    const char* file;
    int package;
    bool accepted;
    Expected ledgers;
};

// The test library finds this overload by argument type and uses it to describe the parameter.
// Without it the struct would be printed as raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.file;
}

class FixtureFiles : public ::testing::TestWithParam<FixtureCase> {};

// Each fixture is loaded from disk through the dispatcher, and read again from memory: both give
// the expected ledgers or both refuse the file.
TEST_P(FixtureFiles, LoadGivesTheExpectedLedgersOrRefuses) {
    const FixtureCase& c = GetParam();
    Import import;
    // Outcomes are asserted, not just expected, because the lines below dereference the ledgers
    // and the optional on the strength of them.
    ASSERT_EQ(import.Load(DataPath(c.file), c.package), c.accepted);
    const auto fromMemory = Import::Parse(ReadBytes(c.file), c.package);
    ASSERT_EQ(fromMemory.has_value(), c.accepted);
    if (!c.accepted) {
        // The Import object is new in each case, so null here shows that a refused load stores
        // nothing, not even a partial list.
        EXPECT_EQ(import.Ledgers(), nullptr);
        return;
    }
    ASSERT_NE(import.Ledgers(), nullptr);
    EXPECT_EQ(Flatten(*import.Ledgers()), c.ledgers);
    EXPECT_EQ(Flatten(*fromMemory), c.ledgers);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, FixtureFiles,
    ::testing::Values(
        FixtureCase{"accredo/movements.txt",
                    Accredo,
                    true,
                    {{"4000 - Sales", -125000000},
                     {"4100 - Interest Received", -352000},
                     {"5100 - Purchases", 41000000},
                     {"6200 - Rent", 12000000},
                     {"6300 - Wages", 45000000},
                     {"6400 - Power & Gas", 855000},
                     {"Net Movement", 26497000}}},
        FixtureCase{"accredo/blank-last-line.txt", Accredo, false, {}},
        FixtureCase{"accredo/title-line.txt", Accredo, false, {}},
        FixtureCase{"accredo/four-cells.txt", Accredo, false, {}},
        FixtureCase{"qb/detail-by-account.txt",
                    QuickBooksReckon,
                    true,
                    {{"Sales", 1500000},
                     {"Expenses:Rent", 12000000},
                     {"Expenses:Power", -855000},
                     {"no accnt", 250000}}},
        FixtureCase{"qb/debit-credit.txt",
                    QuickBooksReckon,
                    true,
                    {{"Bank Charges", 100000}, {"Sales", -2000000}}},
        FixtureCase{"qb/empty-after-total.txt", QuickBooksReckon, false, {}},
        FixtureCase{"qb/unclosed-block.txt", QuickBooksReckon, false, {}},
        FixtureCase{"qb/no-amount-column.txt", QuickBooksReckon, false, {}},
        FixtureCase{"banklink/coding-by-account.csv",
                    BankLink,
                    true,
                    {{"400 Sales", -15000000}, {"610 Rent", 12000000}, {"680 Bank Fees", 0}}},
        FixtureCase{"banklink/no-closing-balance.csv", BankLink, false, {}},
        FixtureCase{"banklink/no-net-amount.csv", BankLink, false, {}},
        FixtureCase{"banklink/two-cell-account.csv", BankLink, false, {}},
        FixtureCase{"generic/ledger-amount.csv",
                    Generic,
                    true,
                    {{"Sales", -125000000},
                     {"Rent", 12000000},
                     {"Wages", 45000000},
                     {"Power, Gas", -855000},
                     {"Sundry", 0}}},
        FixtureCase{"generic/ledger-code-amount.csv",
                    Generic,
                    true,
                    {{"Sales", -125000000}, {"Rent", 12000000}}},
        FixtureCase{"generic/debit-credit.csv",
                    Generic,
                    true,
                    {{"Sales", -125000000}, {"Rent", 12000000}, {"Suspense", -40000}}},
        FixtureCase{"generic/ledger-code-upper.csv", Generic, false, {}},
        FixtureCase{"generic/blank-last-line.csv", Generic, false, {}},
        FixtureCase{"generic/amount-and-debit.csv", Generic, false, {}},
        FixtureCase{"generic/short-row.csv", Generic, false, {}},
        FixtureCase{"moneyworks/trial-balance.txt",
                    MoneyWorks,
                    true,
                    {{"Cheque Account", 52300000},
                     {"Sales", -125000000},
                     {"Rent", 12000000},
                     {"Wages", 45000000}}},
        FixtureCase{"moneyworks/one-debit-column.txt", MoneyWorks, false, {}},
        FixtureCase{"moneyworks/short-file.txt", MoneyWorks, false, {}},
        FixtureCase{"reckon/profit-and-loss.csv",
                    ReckonOnlineCashbook,
                    true,
                    {{"Sales", -125000000},
                     {"Rent", 12000000},
                     {"Power, Gas", 855000},
                     {"Refunds", 60000}}},
        FixtureCase{"reckon/no-credit-column.csv", ReckonOnlineCashbook, false, {}},
        FixtureCase{"myob/general-ledger.rtf",
                    MYOBAccountantsOffice,
                    true,
                    {{"4-1000 Sales", -15000000}, {"6-1100 Rent", 12000000}}},
        FixtureCase{"xero/cash-summary.xml",
                    Xero,
                    true,
                    {{"Sales", -125000000},
                     {"Interest Income", -352000},
                     {"Rent", 12000000},
                     {"Wages & Salaries", 45000000},
                     {"Power", -855000},
                     {"GST", -16367000},
                     {"Net Cash Movement", 52840000}}},
        FixtureCase{"xero/no-gst-section.xml", Xero, false, {}},
        // Exports as the packages and spreadsheets write them today: a UTF-8 byte order mark,
        // currency marks, spaces, non-breaking spaces and apostrophes between the thousands, a
        // trailing minus, entities in XML names. Each gives the figures of its plain twin.
        FixtureCase{"accredo/export-today.txt",
                    Accredo,
                    true,
                    {{"4000 - Sales", -125000000},
                     {"4100 - Interest Received", -352000},
                     {"5100 - Purchases", 41000000},
                     {"6200 - Rent", 12000000},
                     {"6300 - Wages", 45000000},
                     {"6400 - Power & Gas", 855000},
                     {"Net Movement", 26497000}}},
        FixtureCase{"qb/export-today.txt",
                    QuickBooksReckon,
                    true,
                    {{"Sales", 1500000},
                     {"Expenses:Rent", 12000000},
                     {"Expenses:Power", -855000},
                     {"no accnt", 250000}}},
        FixtureCase{"banklink/export-today.csv",
                    BankLink,
                    true,
                    {{"400 Sales", -15000000}, {"610 Rent", 12000000}, {"680 Bank Fees", 0}}},
        FixtureCase{"moneyworks/export-today.txt",
                    MoneyWorks,
                    true,
                    {{"Cheque Account", 52300000},
                     {"Sales", -125000000},
                     {"Rent", 12000000},
                     {"Wages", 45000000}}},
        FixtureCase{"reckon/export-today.csv",
                    ReckonOnlineCashbook,
                    true,
                    {{"Sales", -125000000},
                     {"Rent", 12000000},
                     {"Power, Gas", 855000},
                     {"Refunds", 60000}}},
        FixtureCase{"myob/export-today.rtf",
                    MYOBAccountantsOffice,
                    true,
                    {{"4-1000 Sales", -15000000}, {"6-1100 Rent", 12000000}}},
        FixtureCase{"xero/export-today.xml",
                    Xero,
                    true,
                    {{"Sales", -125000000},
                     {"Interest & Dividends", -352000},
                     {"Rent", 12000000},
                     {"Wages & Salaries", 45000000},
                     {"Light & Power \u2014 <Head Office>", -855000},
                     {"GST", -16367000},
                     {"Net Cash Movement", 52840000}}},
        FixtureCase{"generic/export-today.csv",
                    Generic,
                    true,
                    {{"Sales", -125000000},
                     {"Rent", 12000000},
                     {"Wages", 45000000},
                     {"Power, Gas", -855000},
                     {"Drawings", 10000000},
                     {"Refunds", -6000000},
                     {"Sundry", 0}}},
        // Excel's "Unicode text": UTF-16 with its byte order mark is read as text; without the
        // mark it is refused (its reason names the encoding).
        FixtureCase{
            "generic/utf16le.csv", Generic, true, {{"Sales", -125000000}, {"Caf\u00e9", 12000000}}},
        FixtureCase{
            "generic/utf16be.csv", Generic, true, {{"Sales", -125000000}, {"Caf\u00e9", 12000000}}},
        FixtureCase{"generic/utf16-no-mark.csv", Generic, false, {}},
        FixtureCase{"xero/no-table.xml", Xero, false, {}}));

// The ledgers' unreadable texts, by name (empty for an amount that was read).
std::vector<std::pair<std::string, std::string>> Unreadable(const LedgerList& ledgers) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& l : ledgers)
        out.emplace_back(l.name.Str(), l.unreadable.Str());
    return out;
}

// An amount text that cannot be read wholly is never a figure: its ledger keeps the text and 0.
TEST(ImportTest, AnAmountThatCannotBeReadIsKeptAsTextNeverAsAFigure) {
    Import import;
    ASSERT_TRUE(import.Load(DataPath("generic/unreadable.csv"), Generic));
    const LedgerList& ledgers = *import.Ledgers();
    EXPECT_EQ(Flatten(ledgers),
              (Expected{{"Sales", -11500000}, {"Rent", 0}, {"Wages", 0}, {"Power", 0}}));
    EXPECT_EQ(Unreadable(ledgers),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Sales", ""}, {"Rent", "1.5E+03"}, {"Wages", "4,50"}, {"Power", "12abc"}}));

    // The Generic fixture's "n/a" (once read as 0 without a word) and the QuickBooks report whose
    // "n/a" stands in a text cell of the amount column, which is not an amount (as before).
    ASSERT_TRUE(import.Load(DataPath("generic/ledger-amount.csv"), Generic));
    EXPECT_EQ(import.Ledgers()->back().unreadable.Str(), "n/a");
    ASSERT_TRUE(import.Load(DataPath("qb/detail-by-account.txt"), QuickBooksReckon));
    for (const auto& l : *import.Ledgers())
        EXPECT_TRUE(l.unreadable.Empty()) << l.name.Str();

    // CR and DR give the side only in a signed Amount column: in a Credit column the text is
    // refused rather than negated twice.
    ASSERT_TRUE(import.Load(DataPath("generic/debit-credit-suffix.csv"), Generic));
    EXPECT_EQ(import.Ledgers()->front().unreadable.Str(), "12500.00 CR");
    EXPECT_EQ(import.Ledgers()->front().amount.Get(), 0);

    // A sum of an account with one unreadable text is not imported either: QuickBooks, BankLink.
    const auto qb =
        Import::Parse("Account\tAmount\nRent\n\t100.00\n\t1 00.00\nTotal Rent\n", QuickBooksReckon);
    ASSERT_TRUE(qb.has_value());
    EXPECT_EQ(Flatten(*qb), (Expected{{"Rent", 0}}));
    EXPECT_EQ(qb->front().unreadable.Str(), "1 00.00");
    const auto accredo = Import::Parse("4000\tSales\t03/2024\tIncome\t12.500,00\n", Accredo);
    ASSERT_TRUE(accredo.has_value());
    EXPECT_EQ(Unreadable(*accredo),
              (std::vector<std::pair<std::string, std::string>>{{"4000 - Sales", "12.500,00"},
                                                                {"Net Movement", "12.500,00"}}));
}

// A decimal comma only where the file says so: the same file is unreadable without the choice.
TEST(ImportTest, ADecimalCommaIsReadOnlyWhenChosenForTheGenericLayout) {
    Import import;
    ReadOptions comma;
    comma.decimalComma = true;
    ASSERT_TRUE(import.Load(DataPath("generic/decimal-comma.csv"), Generic, comma));
    EXPECT_EQ(Flatten(*import.Ledgers()),
              (Expected{{"Sales", -125000000}, {"Rent", 12000000}, {"Power", 855000}}));
    for (const auto& l : *import.Ledgers())
        EXPECT_TRUE(l.unreadable.Empty()) << l.name.Str();

    ASSERT_TRUE(import.Load(DataPath("generic/decimal-comma.csv"), Generic));
    EXPECT_EQ(Flatten(*import.Ledgers()), (Expected{{"Sales", 0}, {"Rent", 0}, {"Power", 0}}));
    EXPECT_EQ(Unreadable(*import.Ledgers()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Sales", "-12.500,00"}, {"Rent", "1 200,00"}, {"Power", "\u20ac85,5"}}));
    // Other layouts never take the choice.
    const auto bank = Import::Parse(
        "Date,Net Amount\n\"400 Sales\"\n1,\"-1.000,00\"\n,,Closing Balance\n", BankLink, comma);
    ASSERT_TRUE(bank.has_value());
    EXPECT_EQ(bank->front().unreadable.Str(), "-1.000,00");
}

// A refused file says what its layout expected and what did not fit.
TEST(ImportTest, ARefusalSaysWhatTheLayoutExpected) {
    const struct {
        const char* file;
        int package;
        const char* problem;
    } cases[] = {
        {"generic/amount-and-debit.csv", Generic,
         "Expected a first line of Ledger,Amount or Ledger,LedgerCode,Amount or "
         "Ledger,Debit,Credit (other columns may stand between); line 1 reads: "
         "Ledger,Amount,Debit"},
        {"generic/blank-last-line.csv", Generic, "line 3 has 1 (an empty line)"},
        {"generic/short-row.csv", Generic,
         "Expected 3 cells as in the first line; line 2 has 2: Rent,1200"},
        {"generic/ledger-code-upper.csv", Generic,
         "Expected the LedgerCode Dr or Cr; line 2 reads: Sales,CR,12,500.00"},
        {"generic/utf16-no-mark.csv", Generic,
         "UTF-16 text (little-endian) without a byte order mark"},
        {"accredo/title-line.txt", Accredo, "Expected five tab-separated cells on every line"},
        {"qb/unclosed-block.txt", QuickBooksReckon, "Expected the line \"Total "},
        {"qb/no-amount-column.txt", QuickBooksReckon, "\"Amount\" or \"Paid Amount\""},
        {"banklink/no-closing-balance.csv", BankLink, "\"Closing Balance\""},
        {"banklink/no-net-amount.csv", BankLink, "\"Net Amount\" or \"$ Net\""},
        {"moneyworks/one-debit-column.txt", MoneyWorks, "two \"Debit\" and two \"Credit\""},
        {"reckon/no-credit-column.csv", ReckonOnlineCashbook,
         "\"Account\", \"Debit\" and \"Credit\""},
        {"xero/no-gst-section.xml", Xero, "Expected a row labelled \"GST Movements\""},
        {"xero/no-table.xml", Xero, "Workbook element holding a Worksheet holding a Table"},
    };
    for (const auto& c : cases) {
        Import import;
        EXPECT_FALSE(import.Load(DataPath(c.file), c.package)) << c.file;
        EXPECT_NE(import.Problem().find(c.problem), std::string::npos)
            << c.file << ": " << import.Problem();
        std::string problem;
        EXPECT_FALSE(Import::Parse(ReadBytes(c.file), c.package, {}, &problem)) << c.file;
        EXPECT_EQ(problem, import.Problem()) << c.file;
    }
}

TEST(ImportTest, MissingFileAndUnknownPackageAreRefusedAndKeepTheLastLedgers) {
    Import import;
    EXPECT_FALSE(import.Load(DataPath("generic/none.csv"), Generic));
    EXPECT_EQ(import.Ledgers(), nullptr);
    EXPECT_EQ(import.Problem(), "The file " + DataPath("generic/none.csv") + " does not exist");
    EXPECT_FALSE(import.Load(DataPath("generic"), Generic));  // a folder
    EXPECT_NE(import.Problem().find("cannot be opened"), std::string::npos) << import.Problem();
    ASSERT_TRUE(import.Load(DataPath("generic/ledger-amount.csv"), Generic));
    EXPECT_FALSE(import.Load(DataPath("generic/ledger-amount.csv"), 8));
    EXPECT_FALSE(import.Load(DataPath("generic"), Generic));  // a folder
    ASSERT_NE(import.Ledgers(), nullptr);
    EXPECT_EQ(import.Ledgers()->size(), 5u);
    EXPECT_STREQ(PackageName(QuickBooksReckon), "QuickBooks/Reckon");
    EXPECT_STREQ(PackageName(8), "");
}

TEST(SplitTest, TabAndCommaRules) {
    // Dereferences the optional without a check, so it may be used only on lines that the splitter
    // accepts; the refusals below test has_value directly.
    const auto texts = [](const std::optional<Row>& row) {
        std::vector<std::string> out;
        for (const auto& cell : *row)
            out.push_back(cell.Text().Str());
        return out;
    };
    using V = std::vector<std::string>;
    // An empty cell between two tabs is kept, but a tab at the end of the line does not start
    // another cell. So "a\t" gives one cell, a lone tab gives one empty cell, and an empty line
    // gives none.
    EXPECT_EQ(texts(SplitTabs("a\t\tb")), (V{"a", "", "b"}));
    EXPECT_EQ(texts(SplitTabs("a\t")), (V{"a"}));
    EXPECT_EQ(texts(SplitTabs("")), V{});
    EXPECT_EQ(texts(SplitTabs("\t")), (V{""}));
    // The flag decides about the cell after the last comma: false drops it when it is empty, true
    // keeps it. The same rule turns an empty line into no cells or into one empty cell. A comma
    // inside quotes does not split.
    EXPECT_EQ(texts(SplitCommas("a,\"b,c\",", false)), (V{"a", "b,c"}));
    EXPECT_EQ(texts(SplitCommas("a,\"b,c\",", true)), (V{"a", "b,c", ""}));
    EXPECT_EQ(texts(SplitCommas("", true)), (V{""}));
    EXPECT_EQ(texts(SplitCommas("", false)), V{});
    // Doubled quotes inside a quoted cell disappear altogether; they do not leave a single quote
    // behind, as is usual for comma-separated files.
    EXPECT_EQ(texts(SplitCommas("\"say \"\"hi\"\"\",x", true)), (V{"say hi", "x"}));
    // The last argument is the largest number of cells allowed. Three cells against a limit of two
    // refuse the whole line instead of shortening it, while exactly two still pass.
    EXPECT_FALSE(SplitTabs("a\tb\tc", 2).has_value());
    EXPECT_FALSE(SplitCommas("a,b,c", true, 2).has_value());
    EXPECT_TRUE(SplitCommas("a,b", true, 2).has_value());
}

// Small in-memory cases for the rules the fixtures do not show.
TEST(ParserRulesTest, EdgeCases) {
    // A QuickBooks/Reckon block holding a sub-block gets no ledger of its own; rows after TOTAL
    // must be further blocks.
    EXPECT_EQ(Flatten(*Import::Parse("Account\tAmount\nA\nB\n\t5\nTotal B\n\t7\nTotal A\nTOTAL\n"
                                     "C\n\t1\nTotal C\n",
                                     QuickBooksReckon)),
              (Expected{{"A:B", 50000}, {"C", 10000}}));
    EXPECT_FALSE(Import::Parse("Account\tAmount\nTOTAL\n5\n", QuickBooksReckon).has_value());
    // A header with no rows below it is a valid, empty import, and the amount column may have a
    // word in front of "Amount".
    EXPECT_TRUE(Import::Parse("Account\tPaid Amount\n", QuickBooksReckon).has_value());
    // BankLink drops a header-like first row only through the removal rules; "$ Net" names the
    // amount column; an account without rows closes at 0.
    EXPECT_EQ(
        Flatten(*Import::Parse("Date,Narration,$ Net\n\nFees\n,,Closing Balance\n", BankLink)),
        (Expected{{"Fees", 0}}));
    // Generic: the later of two columns of the same name counts.
    EXPECT_EQ(Flatten(*Import::Parse("Amount,Ledger,Amount\n1,Rent,2\n", Generic)),
              (Expected{{"Rent", 20000}}));
    // Xero: blank rows inside a section become ledgers; labels compare ignoring case; names of
    // the net movement row are kept as written.
    const std::string xero =
        "<Workbook><Worksheet><Table>"
        "<Row><Cell><Data>INCOME</Data></Cell></Row><Row/>"
        "<Row><Cell><Data>total income</Data></Cell></Row>"
        "<Row><Cell><Data>Less Operating Expenses</Data></Cell></Row>"
        "<Row><Cell><Data>Total Operating Expenses</Data></Cell></Row>"
        "<Row><Cell><Data>GST Movements</Data></Cell></Row>"
        "<Row><Cell><Data>Net GST Movements</Data></Cell></Row>"
        "<Row><Cell><Data>NET cash movement</Data></Cell><Cell><Data>9.5</Data></Cell></Row>"
        "</Table></Worksheet></Workbook>";
    // The empty row between INCOME and its total produces the nameless ledger with amount 0, while
    // the section labels and totals produce none. The value 9.5 becomes 95000.
    EXPECT_EQ(Flatten(*Import::Parse(xero, Xero)),
              (Expected{{"", 0}, {"NET cash movement", 95000}}));
    // MYOB: totals without an account give no ledger; a truncated total gives nothing.
    EXPECT_EQ(Flatten(*Import::Parse("x *** TOTALS ***\\ 1\\ 2\\ 3\\ 4\\\n"
                                     "x Account No. 1-100 Bank\\\nx *** TOTALS ***\\ 1\\ 2\\",
                                     MYOBAccountantsOffice)),
              Expected{});
}

TEST(ParserRulesTest, HostileInputIsBounded) {
    // Sub-accounts nested deeper than any package allows are refused, not followed.
    std::string nested = "Account\tAmount\n";
    for (size_t i = 0; i <= kMaxAccountDepth; ++i)
        nested += "L" + std::to_string(i) + "\n";
    EXPECT_FALSE(Import::Parse(nested, QuickBooksReckon).has_value());
    std::string fits = "Account\tAmount\n";
    for (size_t i = 0; i < kMaxAccountDepth; ++i)
        fits += "L" + std::to_string(i) + "\n";
    for (size_t i = kMaxAccountDepth; i-- > 0;)
        fits += "Total L" + std::to_string(i) + "\n";
    EXPECT_TRUE(Import::Parse(fits, QuickBooksReckon).has_value());

    // Too many cells on a line, too many cells in all, too many bytes.
    EXPECT_FALSE(Import::Parse("Ledger,Amount\n" + std::string(kMaxCellsPerRow, ','), Generic));
    std::string manyRows = "Ledger,Amount\n";
    for (size_t i = 0; i < kMaxCells / 2; ++i)
        manyRows += "a,1\n";
    EXPECT_FALSE(Import::Parse(manyRows, Generic).has_value());
    EXPECT_FALSE(Import::Parse(std::string(kMaxFileBytes + 1, 'x'), MYOBAccountantsOffice));

    // Sums beyond the amount range are refused rather than wrapped.
    const std::string big = "900000000000000";
    EXPECT_FALSE(Import::Parse("Ledger,Amount\na," + big + "\nb," + big + "\n", Generic));
    EXPECT_FALSE(Import::Parse("1\ta\t\tb\t" + big + "\n2\tc\t\td\t" + big + "\n", Accredo));
    // The amounts' magnitudes add up to at most the largest amount a figure is entered with
    // (99,999,999,999.99): one cent more is refused.
    EXPECT_FALSE(Import::Parse("Ledger,Amount\na," + big + "\nb,-1\n", Generic).has_value());
    EXPECT_TRUE(Import::Parse("Ledger,Amount\na,99999999999.00\nb,-0.99\n", Generic).has_value());
    EXPECT_FALSE(Import::Parse("Ledger,Amount\na,99999999999.99\nb,-0.01\n", Generic).has_value());
}

}  // namespace

namespace {

// Account names are kept as UTF-8: an export in the Windows code page is converted, one in
// UTF-8 is taken as it is.
TEST(LedgerNamesTest, WindowsCodePageNamesBecomeUtf8) {
    using QuorvelImportLib::Import;
    // The space after \xE9 ends the escape; a hexadecimal digit in that place, such as c, would be
    // read as part of it. The byte E9 followed by a space is not valid UTF-8.
    const auto windows =
        Import::Parse("Ledger,Amount\nCaf\xE9 costs,12.00\n", QuorvelImportLib::Generic);
    ASSERT_TRUE(windows.has_value());
    ASSERT_EQ(windows->size(), 1u);
    // The code page byte E9 is U+00E9, which UTF-8 writes as the two bytes C3 A9, so the name
    // grows by one byte.
    EXPECT_EQ((*windows)[0].name.Str(), "Caf\xC3\xA9 costs");
    const auto utf8 =
        Import::Parse("Ledger,Amount\nCaf\xC3\xA9 costs,12.00\n", QuorvelImportLib::Generic);
    ASSERT_TRUE(utf8.has_value());
    // Converting this name a second time would turn C3 A9 into C3 83 C2 A9.
    EXPECT_EQ((*utf8)[0].name.Str(), "Caf\xC3\xA9 costs");
}

}  // namespace
