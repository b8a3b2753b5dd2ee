// quorvel-cli check over many files at once: each file's report in the order given, the same as
// the file checked alone, whatever the threads; names that would steer a terminal are shown
// harmless.
#include <fstream>

#include "CliFixture.h"
#include "model/Items.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

using clitest::RunCli;

namespace {

// Client saves a blank forecast to disk and hands back its path, so the tests go through the real
// file format.
class CheckTest : public clitest::TempFolderTest {
  protected:
    // A forecast whose bank goes cost cents below zero in its first month (none: never).
    std::string Client(int index, Database::Money cost, const std::string& company = "") {
        Database::CPERT root;
        Database::NewForecast(root, Database::Blank, Database::Edition::Advanced, {2026, 12, 14});
        root.AddItem("Costs", Item::Expense);
        auto& year = root.GetCompany(0, 0, 0).GetYear(0);
        // Monthly arrays are indexed by calendar month with January as 0. The year starts in
        // October, so CalendarMonth(0) leads to slot 9; a plain 0 would set January.
        year.GetItemAs<Item::CItem>(Item::Expense, 0)
            .expected[static_cast<size_t>(year.CalendarMonth(0))] = cost;
        if (!company.empty()) root.GetCompany(0, 0, 0).SetName(company);
        const std::string path = Path("client-" + std::to_string(index) + ".cfa");
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(
            Persistence::WriteFileAtomically(path, Persistence::SaveDocument({}, root), error))
            << error;
        return path;
    }
};

TEST_F(CheckTest, ManyFilesAreReportedInTheirOrderAsEachAlone) {
    std::vector<std::string> args{"check"};
    std::string expected;
    for (int i = 0; i < 60; ++i) {
        std::string path;
        // Picks 5, 22, 39 and 56, so damaged files lie among good ones.
        if (i % 17 == 5) {
            path = Path("damaged-" + std::to_string(i) + ".cfa");
            std::ofstream(path) << "not a forecast";
        } else {
            // i + 1 keeps the cost above zero for file 0 and makes each breach differ, so swapped
            // reports would show.
            path = Client(i, i % 3 == 0 ? i + 1 : 0);
        }
        args.push_back(path);
        const auto alone = RunCli({"check", path, "--json"});
        // Damage is tested first because 39 is also a multiple of 3.
        EXPECT_EQ(alone.status, i % 17 == 5 ? 2 : i % 3 == 0 ? 4 : 0) << path;
        expected += alone.out;
    }
    args.push_back("--json");
    const auto all = RunCli(args);
    // 2 outranks the numerically larger 4.
    EXPECT_EQ(all.status, 2);
    EXPECT_EQ(all.out, expected);
    // Without the damaged files: some breach.
    std::vector<std::string> good{"check"};
    // Skips "check" at the front and "--json" at the end.
    for (size_t i = 1; i < args.size() - 1; ++i) {
        if (args[i].find("damaged") == std::string::npos) good.push_back(args[i]);
    }
    EXPECT_EQ(RunCli(good).status, 4);
}

TEST_F(CheckTest, AFirstMonthBeyondTheLimitIsReportedWithItsAmount) {
    // 123,456 cents leave an empty bank at -1,234.56, and no later income lifts it.
    const auto result = RunCli({"check", Client(0, 123'456)});
    EXPECT_EQ(result.status, 4);
    EXPECT_NE(result.out.find("-1,234.56  Oct 26      12  Oct 26"), std::string::npos)
        << result.out;
}

TEST_F(CheckTest, NamesCannotSteerTheTerminal) {
    // The name holds a set-title sequence and a clear-screen one. Each of the three control bytes
    // becomes one question mark.
    const auto result = RunCli({"check", Client(0, 0, "Evil\x1b]0;owned\x07\x1b[2J")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(result.out.find('\x07'), std::string::npos);
    EXPECT_NE(result.out.find("Evil?]0;owned??[2J"), std::string::npos) << result.out;
    // JSON escapes them.
    const auto json = RunCli({"check", Path("client-0.cfa"), "--json"});
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
    EXPECT_NE(json.out.find("Evil\\u001b]0;owned\\u0007"), std::string::npos) << json.out;
}

TEST_F(CheckTest, NoFileOrABadCountIsAUsageError) {
    EXPECT_EQ(RunCli({"check"}).status, 1);
    const std::string file = Client(0, 0);
    EXPECT_EQ(RunCli({"check", file, "--months", "0"}).status, 1);
    EXPECT_EQ(RunCli({"check", file, "--months", "x"}).status, 1);
    EXPECT_EQ(RunCli({"check", file, "--from", "2026-1"}).status, 1);
    // January 2026 lies before the forecast's October start and is still accepted, while a
    // one-digit month is refused for its form.
    EXPECT_EQ(RunCli({"check", file, "--from", "2026-01"}).status, 0);
}

}  // namespace
