/*
 * Checks the `set` command by running it on a small saved forecast and then looking at what the
 * file holds. SetUp builds and saves that forecast before each test, so no test depends on
 * another's edits. The tests pass months by name, which the fixture works out from the forecast's
 * own start month. Successful edits are checked by reopening the file as a document and comparing
 * amounts in cents. Refused ones are checked by exit status and by comparing the raw bytes with
 * those read before the command ran.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "document/Document.h"
#include "model/PERT.h"
#include "persistence/FileIO.h"

namespace {

using clitest::RunCli;
using Database::Edition;

// A forecast of two years from April with two scenarios: Sales (Income, 2,000.00 a month) and
// Rent (Expense, 500.00 a month), saved to a file of the test's folder.
class SetTest : public clitest::TempFolderTest {
  protected:
    // The base SetUp comes first because Path needs the test's folder. ASSERT is used throughout,
    // since a forecast that is only partly built would make later failures misleading.
    void SetUp() override {
        TempFolderTest::SetUp();
        file = Path("shop.cfa");
        Doc::Document doc(Edition::Advanced, {});
        ASSERT_EQ(doc.NewDocument(0), 0);
        auto& root = doc.Root();
        ASSERT_EQ(root.AddScenario("Slow", 0, 0), 0);
        ASSERT_EQ(root.AddItem("Sales", Item::Income), 0);
        ASSERT_EQ(root.AddItem("Rent", Item::Expense), 0);
        // The second year follows the first directly, with the same start month and 12 months, so
        // fiscal position k means the same calendar month in both years.
        ASSERT_EQ(root.AddYear(root.GetCompany(0, 0, 0).GetYear(0).year + 1,
                               root.GetCompany(0, 0, 0).GetYear(0).startMonth, 12, 0),
                  0);
        // This has to follow AddScenario, AddItem and AddYear, because the result of FindYear is
        // dereferenced unchecked and row 0 of both types must exist. Amounts are whole cents:
        // 200'000 is 2,000.00.
        for (const int s : {0, 1}) {
            for (const int y : {0, 1}) {
                auto& year = *root.FindYear(0, s, 0, y);
                year.GetItemAs<Item::CItem>(Item::Income, 0).expected.fill(200'000);
                year.GetItemAs<Item::CItem>(Item::Expense, 0).expected.fill(50'000);
            }
        }
        std::string error;
        ASSERT_TRUE(doc.Save(file, error)) << error;
        // Kept in a member because the document itself goes away when SetUp returns, while Month
        // and Abbreviation need the value later.
        startMonth = root.GetCompany(0, 0, 0).GetYear(0).startMonth;
    }
    // The forecast as the file holds it now.
    std::unique_ptr<Doc::Document> Load() {
        auto doc = std::make_unique<Doc::Document>(Edition::Advanced, std::string());
        // Open returns an optional that holds a value on failure. EXPECT is needed here because
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_FALSE(doc->Open(file).has_value());
        return doc;
    }
    std::vector<std::uint8_t> Bytes() {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(Persistence::ReadWholeFile(file, bytes, error)) << error;
        return bytes;
    }
    // The calendar month of a fiscal position.
    size_t Month(int k) const { return static_cast<size_t>((startMonth + k) % 12); }
    const char* Abbreviation(int k) const {
        static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Monthly arrays and these names are indexed by calendar month with January at 0, not by
        // fiscal position. With an April start, startMonth is 3, so position 9 gives (3 + 9) % 12
        // = 0, which is Jan.
        return names[Month(k)];
    }

    std::string file;
    // Zero-based calendar month: 3 stands for April.
    int startMonth = 0;
};

TEST_F(SetTest, WritesOneMonthToTheEndOrInAPercentageMode) {
    auto r = RunCli(
        {"set", file, "--type", "Expense", "--item", "0", "--month", Abbreviation(1), "1,234.567"});
    ASSERT_EQ(r.status, 0) << r.err;
    {
        auto doc = Load();
        const auto& rent =
            doc->Root().FindYear(0, 0, 0, 0)->GetItemAs<Item::CItem>(Item::Expense, 0);
        // The thousands comma is accepted and the third decimal is rounded: 1,234.567 is 123,456.7
        // cents, stored as 123'457. The neighbouring months show that nothing else in the row
        // moved.
        EXPECT_EQ(rent.expected[Month(1)], 123'457);
        EXPECT_EQ(rent.expected[Month(0)], 50'000);
        EXPECT_EQ(rent.expected[Month(2)], 50'000);
        // Only the scenario given.
        EXPECT_EQ(doc->Root()
                      .FindYear(0, 1, 0, 0)
                      ->GetItemAs<Item::CItem>(Item::Expense, 0)
                      .expected[Month(1)],
                  50'000);
    }
    // "->": the month and every later month of the year; a percentage of the income.
    r = RunCli({"set", file, "--type", "2", "--item", "0", "--month", Abbreviation(9), "12.5",
                "--mode", "income", "--to-end", "--year", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    {
        auto doc = Load();
        // Read through Calculated, since the amount of a percentage month is derived from income:
        // 12.5 % of 200'000 is 25'000.
        const auto& rent =
            doc->Calculated().FindYear(0, 0, 0, 1)->GetItemAs<Item::CItem>(Item::Expense, 0);
        // The loop goes in fiscal order, so k >= 9 covers the last three months even where their
        // array indexes wrap round to the start.
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(rent.mode[Month(k)], k >= 9 ? 1 : 0) << k;
            EXPECT_EQ(rent.expected[Month(k)], k >= 9 ? 25'000 : 50'000) << k;
        }
    }
    // "->S": the month in every scenario.
    r = RunCli({"set", file, "--type", "expense", "--item", "0", "--month", Abbreviation(3), "-5",
                "--all-scenarios"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto doc = Load();
    // The value -5 must be read as an amount and not as an option, and is stored as -500 cents in
    // both scenarios. The lower-case type name is accepted too.
    for (const int s : {0, 1})
        EXPECT_EQ(doc->Root()
                      .FindYear(0, s, 0, 0)
                      ->GetItemAs<Item::CItem>(Item::Expense, 0)
                      .expected[Month(3)],
                  -500)
            << s;
}

TEST_F(SetTest, ActualFiguresAndTheBanksFieldsByName) {
    auto r = RunCli({"set", file, "--type", "Income", "--item", "0", "--month", Abbreviation(0),
                     "1,900", "--actual"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"set", file, "--type", "Bank A/C", "--item", "0", "--month", Abbreviation(2),
                "8.25", "--field", "cr-interest-rate"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The same field without --actual is among the refusals below, so this flag is essential here.
    r = RunCli({"set", file, "--type", "Bank A/C", "--item", "0", "--month", Abbreviation(2),
                "12.34", "--field", "cr-interest", "--actual"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"set", file, "--type", "Bank A/C", "--item", "0", "--month", Abbreviation(0),
                "-2,500", "--field", "opening-balance"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto doc = Load();
    // Index -1 addresses the combined scenario, which no command here names.
    for (const int s : {-1, 0, 1}) {
        const auto& year = *doc->Root().FindYear(0, s, 0, 0);
        // Actual figures in every scenario, the combined one too.
        EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Income, 0).actual[Month(0)], 190'000) << s;
        EXPECT_EQ(year.GetItemAs<Item::CBank>(Item::BankAC, 0).actualCreditInterest[Month(2)],
                  1'234)
            << s;
    }
    const auto& bank = doc->Root().FindYear(0, 0, 0, 0)->GetItemAs<Item::CBank>(Item::BankAC, 0);
    // Rates are held in hundredths of a percent, so 8.25 becomes 825.
    EXPECT_EQ(bank.expectedCreditRate[Month(2)], 825);
    EXPECT_EQ(bank.openingExpected, -250'000);
}

// A bad address, field or value exits 2 with a message and leaves the file as it was.
TEST_F(SetTest, RefusalsLeaveTheFileAsItWas) {
    const std::vector<std::uint8_t> before = Bytes();
    const std::string may = Abbreviation(1);
    // Several rows are near misses: "Maybe" begins with a real month name, year 2 is one past the
    // last index, and opening-balance is refused only because of year 1.
    const std::vector<std::vector<std::string>> refused{
        {"--type", "Expenses", "--item", "0", "--month", may, "5"},
        {"--type", "11", "--item", "0", "--month", may, "5"},
        {"--type", "Expense", "--item", "3", "--month", may, "5"},
        {"--type", "Expense", "--item", "0", "--month", "Maybe", "5"},
        {"--type", "Expense", "--item", "0", "--month", may, "5", "--year", "2"},
        {"--type", "Expense", "--item", "0", "--month", may, "5", "--scenario", "-1"},
        {"--type", "Expense", "--item", "0", "--month", may, "five"},
        {"--type", "Expense", "--item", "0", "--month", may, "1.2.3"},
        {"--type", "Expense", "--item", "0", "--month", may, "5", "--field", "od-limit"},
        {"--type", "Expense", "--item", "0", "--month", may, "5", "--mode", "prev-expected"},
        {"--type", "Expense", "--item", "0", "--month", may, "5", "--mode", "percent"},
        {"--type", "Income", "--item", "0", "--month", may, "5", "--mode", "income"},
        {"--type", "Bank A/C", "--item", "0", "--month", may, "5"},
        {"--type", "Bank A/C", "--item", "0", "--month", may, "5", "--field", "cr-interest"},
        {"--type", "Bank A/C", "--item", "0", "--month", may, "5", "--field", "opening-balance",
         "--year", "1"},
        {"--type", "Expense", "--item", "0", "--month", may, "5", "--actual", "--mode", "amount"},
    };
    for (const auto& options : refused) {
        std::vector<std::string> args{"set", file};
        args.insert(args.end(), options.begin(), options.end());
        const auto r = RunCli(args);
        std::string line;
        for (const auto& arg : options)
            line += arg + " ";
        EXPECT_EQ(r.status, 2) << line;
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // message begins with the command's prefix.
        EXPECT_EQ(r.err.rfind("quorvel-cli set: ", 0), 0u) << line << r.err;
        // One snapshot serves the whole loop, because a refused command must not change the file
        // for the next.
        EXPECT_EQ(Bytes(), before) << line;
    }
    // The Standard edition has no Actual figures to write.
    const auto r = RunCli({"set", file, "--type", "Expense", "--item", "0", "--month", may, "5",
                           "--actual", "--edition", "std"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Bytes(), before);
    // Usage errors: a missing option, both fills.
    EXPECT_EQ(RunCli({"set", file, "--type", "Expense", "--month", may, "5"}).status, 1);
    // Usage errors exit with 1, while a well-formed request that cannot be carried out exits with
    // 2.
    EXPECT_EQ(RunCli({"set", file, "--type", "Expense", "--item", "0", "--month", may, "5",
                      "--to-end", "--all-scenarios"})
                  .status,
              1);
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
