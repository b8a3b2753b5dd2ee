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

std::string DataPath(const std::string& name) {
    return std::string(QUORVEL_IMPORT_DATA) + "/" + name;
}

std::string ReadBytes(const std::string& name) {
    std::ifstream in(DataPath(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Expected Flatten(const LedgerList& ledgers) {
    Expected out;
    for (const auto& l : ledgers)
        out.emplace_back(l.name.Str(), l.amount.Get());
    return out;
}

struct FixtureCase {
    const char* file;
    int package;
    bool accepted;
    Expected ledgers;
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.file;
}

class FixtureFiles : public ::testing::TestWithParam<FixtureCase> {};

// Each fixture is loaded from disk through the dispatcher, and read again from memory: both give
// the expected ledgers or both refuse the file.
TEST_P(FixtureFiles, LoadGivesTheExpectedLedgersOrRefuses) {
    const FixtureCase& c = GetParam();
    Import import;
    ASSERT_EQ(import.Load(DataPath(c.file), c.package), c.accepted);
    const auto fromMemory = Import::Parse(ReadBytes(c.file), c.package);
    ASSERT_EQ(fromMemory.has_value(), c.accepted);
    if (!c.accepted) {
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
        FixtureCase{"xero/no-table.xml", Xero, false, {}}));

TEST(ImportTest, MissingFileAndUnknownPackageAreRefusedAndKeepTheLastLedgers) {
    Import import;
    EXPECT_FALSE(import.Load(DataPath("generic/none.csv"), Generic));
    EXPECT_EQ(import.Ledgers(), nullptr);
    ASSERT_TRUE(import.Load(DataPath("generic/ledger-amount.csv"), Generic));
    EXPECT_FALSE(import.Load(DataPath("generic/ledger-amount.csv"), 8));
    EXPECT_FALSE(import.Load(DataPath("generic"), Generic));  // a folder
    ASSERT_NE(import.Ledgers(), nullptr);
    EXPECT_EQ(import.Ledgers()->size(), 5u);
    EXPECT_STREQ(PackageName(QuickBooksReckon), "QuickBooks/Reckon");
    EXPECT_STREQ(PackageName(8), "");
}

TEST(SplitTest, TabAndCommaRules) {
    const auto texts = [](const std::optional<Row>& row) {
        std::vector<std::string> out;
        for (const auto& cell : *row)
            out.push_back(cell.Text().Str());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(SplitTabs("a\t\tb")), (V{"a", "", "b"}));
    EXPECT_EQ(texts(SplitTabs("a\t")), (V{"a"}));
    EXPECT_EQ(texts(SplitTabs("")), V{});
    EXPECT_EQ(texts(SplitTabs("\t")), (V{""}));
    EXPECT_EQ(texts(SplitCommas("a,\"b,c\",", false)), (V{"a", "b,c"}));
    EXPECT_EQ(texts(SplitCommas("a,\"b,c\",", true)), (V{"a", "b,c", ""}));
    EXPECT_EQ(texts(SplitCommas("", true)), (V{""}));
    EXPECT_EQ(texts(SplitCommas("", false)), V{});
    EXPECT_EQ(texts(SplitCommas("\"say \"\"hi\"\"\",x", true)), (V{"say hi", "x"}));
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
    EXPECT_TRUE(Import::Parse("Ledger,Amount\na," + big + "\nb,-1\n", Generic).has_value());
}

}  // namespace

namespace {

// Account names are kept as UTF-8: an export in the Windows code page is converted, one in
// UTF-8 is taken as it is.
TEST(LedgerNamesTest, WindowsCodePageNamesBecomeUtf8) {
    using QuorvelImportLib::Import;
    const auto windows =
        Import::Parse("Ledger,Amount\nCaf\xE9 costs,12.00\n", QuorvelImportLib::Generic);
    ASSERT_TRUE(windows.has_value());
    ASSERT_EQ(windows->size(), 1u);
    EXPECT_EQ((*windows)[0].name.Str(), "Caf\xC3\xA9 costs");
    const auto utf8 =
        Import::Parse("Ledger,Amount\nCaf\xC3\xA9 costs,12.00\n", QuorvelImportLib::Generic);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ((*utf8)[0].name.Str(), "Caf\xC3\xA9 costs");
}

}  // namespace
