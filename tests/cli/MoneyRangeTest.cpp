// The figure range through the command-line tool: files with figures beyond it are refused by
// name; figures whose sums leave it are never printed, exported or drawn; entries beyond the
// entry bounds are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliFixture.h"
#include "document/Document.h"
#include "model/Money.h"
#include "model/PERT.h"

namespace {

using clitest::RunCli;
using Database::Edition;
constexpr const char* kTooLarge = "The forecast's figures are too large to calculate.";

std::string Case(const std::string& name) {
    return std::string(QUORVEL_CLI_CASES) + "/data/" + name;
}

// Forecasts made elsewhere with income rows near 2^62 and 2^63 cents and a weighting of 1.2e29:
// every command that opens them refuses them, naming the figure and its row.
TEST(MoneyRangeTest, FilesWithFiguresBeyondTheRangeAreRefusedByName) {
    const struct {
        const char* file;
        const char* named;
    } cases[] = {
        {"money-2p62.cfa", "Income \"Sales\""},
        {"money-2p62.cfa", "46,116,860,184,273,879.04"},
        {"money-max.cfa", "92,233,720,368,547,747.84"},
        {"weight-1e29.cfa", "currency weighting 1.2345678901234568e+29"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"show", "values", "info"}) {
            const auto r = RunCli({command, Case(c.file)});
            EXPECT_EQ(r.status, 2) << command << " " << c.file;
            EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
            EXPECT_EQ(r.out.find("-92,233,720"), std::string::npos) << r.out;
        }
    }
}

// A forecast whose rows are within the range but whose Total Income is not.
class MoneyRangeFileTest : public clitest::TempFolderTest {
  protected:
    void Write(Database::Money first, Database::Money second) {
        file = Path("big.cfa");
        Doc::Document doc(Edition::Advanced, {});
        ASSERT_EQ(doc.NewDocument(0), 0);
        auto& root = doc.Root();
        ASSERT_EQ(root.AddItem("Sales", Item::Income), 0);
        ASSERT_EQ(root.AddItem("Fees", Item::Income), 0);
        auto& year = *root.FindYear(0, 0, 0, 0);
        year.GetItemAs<Item::CItem>(Item::Income, 0).expected[4] = first;
        year.GetItemAs<Item::CItem>(Item::Income, 1).expected[4] = second;
        std::string error;
        ASSERT_TRUE(doc.Save(file, error)) << error;
    }
    std::string file;
};

TEST_F(MoneyRangeFileTest, FiguresTooLargeToCalculateAreNeverPrintedOrExported) {
    const Database::Money half = Database::kLargestFigure / 2;
    Write(half, half + 1);
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"show", file},
                                               {"show", file, "--edition", "std"},
                                               {"values", file},
                                               {"export", file, Path("out.xlsx")},
                                               {"pdf", file, Path("out.pdf"), "--all"}}) {
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find(kTooLarge), std::string::npos) << args[0] << ": " << r.err;
        EXPECT_EQ(r.out.find("45,035,996"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("out.xlsx")));
    EXPECT_FALSE(std::filesystem::exists(Path("out.pdf")));

    // At the end of the range the total is shown, to the cent.
    Write(half, half);
    auto r = RunCli({"values", file, "--scenario", "0", "--company", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("9007199254740992"), std::string::npos) << r.out;
    r = RunCli({"show", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("90,071,992,547,"), std::string::npos) << r.out;
}

TEST_F(MoneyRangeFileTest, EntriesBeyondTheBoundsAreRefused) {
    Write(100, 0);
    auto r = RunCli(
        {"set", file, "--type", "Income", "--item", "0", "--month", "May", "100,000,000,000.00"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Please enter a number between -99,999,999,999.99 and 99,999,999,999.99."),
              std::string::npos)
        << r.err;
    r = RunCli(
        {"set", file, "--type", "Income", "--item", "0", "--month", "May", "99,999,999,999.99"});
    EXPECT_EQ(r.status, 0) << r.err;

    // Two rows at the entry bound in every month still calculate.
    r = RunCli({"set", file, "--type", "Income", "--item", "1", "--month", "Jan", "--to-end",
                "-99,999,999,999.99"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(RunCli({"show", file}).status, 0);

    for (const char* weight : {"1.2e29", "2000000", "0.0000001", "-1e7"}) {
        r = RunCli({"company", "edit", file, "--company", "0", "--weight", weight});
        EXPECT_EQ(r.status, 2) << weight;
        EXPECT_NE(r.err.find("between -1000000 and 1000000"), std::string::npos) << r.err;
    }
    r = RunCli({"company", "edit", file, "--company", "0", "--weight", "16000.5"});
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
