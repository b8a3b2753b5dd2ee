// The item command of the command-line tool over a forecast with every level doubled or tripled
// (ItemForecast.h): what each action writes, and that a refused one exits with its status and
// leaves the file byte for byte as it was.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../document/ItemForecast.h"
#include "CliFixture.h"

namespace {

using clitest::Result;
using clitest::RunCli;
using Database::Edition;
using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

// Saves a fresh forecast before each test, runs the command on that file and reads the result back
// through a new document. Nothing is kept in memory between the steps, so a test sees just what
// the command wrote.
class ItemCommandTest : public clitest::TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        file = Path("rows.cfa");
        auto doc = test::MakeItemDocument(clock, Edition::Advanced);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // forecast that was not built or saved.
        ASSERT_NE(doc, nullptr);
        std::string error;
        ASSERT_TRUE(doc->Save(file, error)) << error;
    }
    std::unique_ptr<Doc::Document> Open() const {
        auto doc = std::make_unique<Doc::Document>(Edition::Advanced, std::string(), &clock);
        // A value returned by Open means a failure. The check does not stop the test, so the
        // document is returned either way.
        EXPECT_FALSE(doc->Open(file).has_value());
        return doc;
    }
    std::string Bytes() const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // quorvel-cli item ACTION FILE OPTIONS...
    Result Item(const std::vector<std::string>& args) const {
        // The file goes between the action and its options: {"add", "--type", "3"} becomes item
        // add FILE --type 3. args needs at least the action, since front() and begin() + 1 are
        // undefined on an empty list.
        std::vector<std::string> full{"item", args.front(), file};
        full.insert(full.end(), args.begin() + 1, args.end());
        return RunCli(full);
    }

    // Documents get the address of this clock, so it is a member and outlives each document a test
    // opens.
    test::ItemClock clock;
    std::string file;
};

// Row names of one type in one year, in index order, so a comparison checks both the names and
// their positions. Index -1 for s or c selects the combined scenario or the consolidated company.
std::vector<std::string> Names(const Database::CPERT& root, int type, int v = 0, int s = 0,
                               int c = 0, int y = 0) {
    std::vector<std::string> names;
    const auto& year = root.GetCompany(v, s, c).GetYear(y);
    for (int i = 0; i < year.GetItemCount(type); ++i)
        names.push_back(year.Items(type).At(i).GetName());
    return names;
}

TEST_F(ItemCommandTest, AddDeleteAndMergeChangeEveryCopy) {
    // The type can be given by name or by number, and blanks around the new name are dropped. The
    // forecast starts with three Expense rows, 0 to 2, so the new one is row 3.
    Result r = Item({"add", "--type", "Expense", "--name", "  Insurance "});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "added Expense 3 \"Insurance\"\n");
    r = Item({"add", "--type", "3", "--name", "Dividends"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto doc = Open();
    // The command named no place, so the row must also appear in the combined figures of view 1
    // for the last year.
    EXPECT_EQ(Names(doc->Root(), Item::Expense, 1, -1, -1, 2),
              (std::vector<std::string>{"Wages", "Rent", "Old lease", "Insurance"}));
    EXPECT_EQ(Names(doc->Root(), Item::OtherIncome), std::vector<std::string>{"Dividends"});

    // Deleting row 0 moves the later rows down: Rent becomes 0, Old lease 1 and Insurance 2, the
    // indexes the merge below uses.
    r = Item({"delete", "--type", "2", "--item", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "deleted Expense 0 \"Wages\"\n");
    // J is an index of the type: Rent (0) into Insurance (2); Insurance is then index 1.
    r = Item({"merge", "--type", "2", "--item", "0", "--into", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "merged Expense 0 \"Rent\" into Expense 2 \"Insurance\", now Expense 1\n");
    doc = Open();
    EXPECT_EQ(Names(doc->Root(), Item::Expense, 1, 1, 1, 1),
              (std::vector<std::string>{"Old lease", "Insurance"}));
    const auto& insurance =
        doc->Root().GetCompany(0, 1, 0).GetYear(2).GetItemAs<Item::CItem>(Item::Expense, 1);
    // Insurance was added without amounts, so what it holds now came from Rent.
    EXPECT_EQ(insurance.expected[3], 10000);
    EXPECT_EQ(insurance.actual[3], 1000);
}

TEST_F(ItemCommandTest, HideAndUnhideRunTheScopeFromThePlace) {
    // Scenarios all, the rest current: the current year of every scenario, the combined one too.
    Result r = Item({"hide", "--type", "2", "--item", "1", "--scenarios", "all", "--view", "1",
                     "--company", "1", "--year", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "hid Expense 1 \"Rent\" at 3 places:\n"
              "  view 1, scenario -1, company 1, year 2\n"
              "  view 1, scenario 0, company 1, year 2\n"
              "  view 1, scenario 1, company 1, year 2\n");
    auto doc = Open();
    EXPECT_EQ(test::HiddenRows(doc->Root(), Item::Expense, 1).size(), 3u);

    // Unhiding at one place with Scenarios current leaves the other two.
    r = Item({"unhide", "--type", "2", "--item", "1", "--view", "1", "--scenario", "-1",
              "--company", "1", "--year", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    doc = Open();
    EXPECT_EQ(test::HiddenRows(doc->Root(), Item::Expense, 1),
              (std::vector<EntityAddress>{{1, 0, 1, 2, Item::Expense, 1},
                                          {1, 1, 1, 2, Item::Expense, 1}}));
    // Scenario -1 is already visible at this point; unhiding the whole group still succeeds while
    // the other two places are hidden.
    r = Item({"unhide", "--type", "Expense", "--item", "1", "--scenarios", "all", "--view", "1",
              "--company", "1", "--year", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(test::HiddenRows(Open()->Root(), Item::Expense, 1).empty());

    // Every level all: 2 views x 3 scenarios x 3 companies x 3 years.
    r = Item({"hide", "--type", "10", "--item", "0", "--views", "all", "--scenarios", "all",
              "--companies", "all", "--years", "all"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::HiddenRows(Open()->Root(), Item::Loan, 0).size(), 54u);
    // The Basic dialog's only group is Years.
    r = Item({"unhide", "--type", "10", "--item", "0", "--years", "all", "--edition", "bas"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The options name no place, so view 0, scenario 0 and company 0 are used; their three years
    // become visible, and 54 - 3 = 51.
    EXPECT_EQ(test::HiddenRows(Open()->Root(), Item::Loan, 0).size(), 51u);
}

// Every refusal leaves the file as it was: exit 2 for an edit the forecast or the edition does
// not allow, 1 for a command line that is not the command's.
TEST_F(ItemCommandTest, ARefusedEditLeavesTheFileAsItWas) {
    // Taken once before the loop, so a change made by one case would also show in the cases after
    // it.
    const std::string before = Bytes();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Expense has rows 0 to 2 and the years run from 0 to 2, so index 3 is the first one refused;
    // Loan has row 0 alone, so merging into row 1 fails.
    const Case cases[] = {
        {{"add", "--type", "3", "--name", "Dividends", "--edition", "std"},
         2,
         "the Standard edition cannot add Other Income rows"},
        {{"add", "--type", "3", "--name", "Dividends", "--edition", "bas"},
         2,
         "the Basic edition cannot add Other Income rows"},
        {{"add", "--type", "7", "--name", "VAT"}, 2, "Tax rows cannot be added"},
        {{"add", "--type", "0", "--name", "   "}, 2, "an empty name adds no row"},
        {{"delete", "--type", "8", "--item", "0"}, 2, "Bank A/C rows cannot be changed this way"},
        {{"delete", "--type", "2", "--item", "3"}, 2, "no Expense row 3"},
        {{"merge", "--type", "10", "--item", "0", "--into", "1"}, 2, "no Loan row 1"},
        {{"merge", "--type", "2", "--item", "1", "--into", "1"},
         2,
         "a row cannot be merged into itself"},
        {{"hide", "--type", "2", "--item", "1", "--year", "3"},
         2,
         "no such view, scenario, company or year"},
        {{"hide", "--type", "2", "--item", "1", "--views", "all", "--edition", "std"},
         2,
         "the Standard edition's Hide For dialog has no Views group"},
        {{"hide", "--type", "2", "--item", "1", "--scenarios", "all", "--edition", "bas"},
         2,
         "the Basic edition's Hide For dialog has no Scenarios group"},
        {{"unhide", "--type", "2", "--item", "1"},
         2,
         "Expense 1 \"Rent\" is not hidden at view 0, scenario 0, company 0, year 0"},
        {{"add", "--type", "0"}, 1, "give the --name"},
        {{"merge", "--type", "0", "--item", "0"}, 1, "give the --into"},
        {{"hide", "--type", "0", "--item", "0", "--years", "some"},
         1,
         "--years takes all or current"},
        {{"delete", "--type", "0", "--item", "0", "--name", "x"}, 1, "item delete takes no --name"},
        {{"frob", "--type", "0"}, 1, "unknown action frob"},
    };
    for (const Case& c : cases) {
        const Result r = Item(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(Bytes(), before) << c.err;
    }
    // A file that cannot be read has a status of its own, 3, apart from a refused edit (2) and a
    // bad command line (1).
    EXPECT_EQ(RunCli({"item", "add", Path("missing.cfa"), "--type", "0", "--name", "x"}).status, 3);
}

}  // namespace
