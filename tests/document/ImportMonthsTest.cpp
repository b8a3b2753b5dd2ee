// Several months imported through the document as one change: one undo step named after the
// first and last month, every month's figures its own file's, and a refused file (or a month
// given twice) leaving the forecast as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FixedClock.h"
#include "document/Document.h"
#include "document/ImportEdits.h"
#include "document/ImporterState.h"
#include "import/matching/Importer.h"
#include "model/Items.h"
#include "persistence/DataFile.h"

namespace {

using namespace Doc;
using Database::Edition;
namespace fs = std::filesystem;

class ImportMonthsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvel-months-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // A forecast with an Income row and an Expense row, taken over as a file just opened.
        Document built(Edition::Advanced, {}, &clock_);
        ASSERT_EQ(built.NewDocument(Database::Blank), 0);
        ASSERT_EQ(built.Root().AddItem("Sales", Item::Income), 0);
        ASSERT_EQ(built.Root().AddItem("Rent", Item::Expense), 0);
        auto loaded =
            Persistence::LoadDocument(Persistence::SaveDocument(built.Fields(), built.Root()));
        ASSERT_TRUE(loaded.Ok());
        doc_ = std::make_unique<Document>(Edition::Advanced, dir_ + "/recovery/", &clock_);
        doc_->SetKeepsHistory(true);
        doc_->Replace(std::move(loaded.document->root), loaded.document->fields);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A session of year 0 with the file loaded (Generic) and Sales and Rent matched.
    std::unique_ptr<Import::ImportSession> Session(const std::string& path) {
        auto session =
            std::make_unique<Import::ImportSession>(doc_->Root(), 0, 0, Edition::Advanced);
        session->SelectPackage("Generic");
        session->taxInclusive = false;
        session->Load(path);
        for (const auto& row : session->rows) {
            if (row.type == Item::Income && row.subRow == 0)
                session->Match(BaseStruct::String("Sales"), row);
            if (row.type == Item::Expense && row.subRow == 0)
                session->Match(BaseStruct::String("Rent"), row);
        }
        session->Refresh();
        return session;
    }

    std::vector<std::uint8_t> Bytes() {
        return Persistence::SaveDocument(doc_->Fields(), doc_->Root());
    }

    // The actual figure of a row in fiscal month k of year 0, in every copy of the company.
    std::vector<Database::Money> Actual(int type, int k) {
        std::vector<Database::Money> figures;
        for (int s = -1; s < 1; ++s) {
            const auto& year = doc_->Root().GetCompany(0, s, 0).GetYear(0);
            figures.push_back(year.GetItemAs<Item::CItem>(type, 0)
                                  .actual[static_cast<size_t>(year.CalendarMonth(k))]);
        }
        return figures;
    }

    test::ItemClock clock_;
    std::string dir_;
    std::unique_ptr<Document> doc_;
};

TEST_F(ImportMonthsTest, ThreeMonthsAreOneUndoStepNamedAfterTheFirstAndLast) {
    std::vector<std::unique_ptr<Import::ImportSession>> sessions;
    std::vector<ImportMonths::Part> parts;
    for (int k = 0; k < 3; ++k) {
        const std::string text = "Ledger,Amount\nSales,-" + std::to_string(1000 * (k + 1)) +
                                 ".00\nRent," + std::to_string(250 * (k + 1)) + ".00\n";
        sessions.push_back(Session(Write("month" + std::to_string(k) + ".csv", text)));
        ASSERT_TRUE(sessions.back()->ledgersLoaded);
        parts.push_back({sessions.back().get(), k + 3});  // the fourth to the sixth month
    }
    const auto months = sessions[0]->MonthNames();
    const ImportMonths edit(parts);
    EXPECT_EQ(edit.Name(), "Import " + months[3] + " to " + months[5]);
    const auto before = Bytes();
    EXPECT_FALSE(doc_->CanUndo());

    const EditResult result = doc_->Apply(edit);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(doc_->IsModified());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Actual(Item::Income, k + 3),
                  (std::vector<Database::Money>{100'000 * (k + 1), 100'000 * (k + 1)}))
            << k;
        EXPECT_EQ(Actual(Item::Expense, k + 3),
                  (std::vector<Database::Money>{25'000 * (k + 1), 25'000 * (k + 1)}))
            << k;
    }
    EXPECT_EQ(Actual(Item::Income, 2), (std::vector<Database::Money>{0, 0}));
    EXPECT_EQ(Actual(Item::Income, 6), (std::vector<Database::Money>{0, 0}));

    ASSERT_TRUE(doc_->CanUndo());
    EXPECT_EQ(doc_->UndoName(), edit.Name());
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(Bytes(), before);  // one step takes all three months back
    EXPECT_FALSE(doc_->CanUndo());
    for (int k = 3; k < 6; ++k)
        EXPECT_EQ(Actual(Item::Income, k), (std::vector<Database::Money>{0, 0})) << k;
}

TEST_F(ImportMonthsTest, ARefusedFileOrAMonthGivenTwiceChangesNothing) {
    auto april = Session(Write("a.csv", "Ledger,Amount\nSales,-1000.00\n"));
    auto broken = Session(Write("b.csv", "Account,Value\nSales,5\n"));
    auto june = Session(Write("c.csv", "Ledger,Amount\nSales,-3000.00\n"));
    ASSERT_TRUE(april->ledgersLoaded);
    ASSERT_FALSE(broken->ledgersLoaded);
    const auto before = Bytes();

    EditResult result =
        doc_->Apply(ImportMonths({{april.get(), 0}, {broken.get(), 1}, {june.get(), 2}}));
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].text.rfind("Importing Error - Invalid File Format\n", 0), 0u);
    EXPECT_NE(result.messages[0].text.find("b.csv"), std::string::npos);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_FALSE(doc_->CanUndo());
    EXPECT_EQ(Actual(Item::Income, 0), (std::vector<Database::Money>{0, 0}));

    result = doc_->Apply(ImportMonths({{april.get(), 0}, {june.get(), 0}}));
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].text.rfind("Choose one file for each month: ", 0), 0u);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(doc_->CanUndo());
}

// The importer's month list: a month needs a loaded file and a chosen month, a month listed again
// takes the new file, the list is in month order, each file is read again with the package it was
// listed with, and a file that no longer reads is named before anything is written.
TEST_F(ImportMonthsTest, TheImportersMonthListFeedsOneChange) {
    ImporterState state(doc_->Root(), 0, 0, Edition::Advanced);
    const auto entry = [&](const char* name) {
        const auto names = ImporterState::PackageNames();
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    state.SelectPackageEntry(entry("Generic"));
    EXPECT_EQ(state.AddMonth(), ImporterState::AddResult::NoFile);
    const std::string may = Write("may.csv", "Ledger,Amount\nSales,-2000.00\n");
    const std::string april = Write("april.csv", "Ledger,Amount\nSales,-1000.00\n");
    ASSERT_TRUE(state.Load(may));
    for (const auto& row : state.Session().rows) {
        if (row.type == Item::Income && row.subRow == 0)
            state.Session().Match(BaseStruct::String("Sales"), row);
    }
    EXPECT_EQ(state.AddMonth(), ImporterState::AddResult::NoMonth);
    state.month = 1;
    EXPECT_EQ(state.AddMonth(), ImporterState::AddResult::Added);
    ASSERT_TRUE(state.Load(april));
    state.month = 1;
    EXPECT_EQ(state.AddMonth(), ImporterState::AddResult::Replaced);  // May now has April's file
    state.month = 0;
    EXPECT_EQ(state.AddMonth(), ImporterState::AddResult::Added);
    ASSERT_TRUE(state.Load(may));
    state.month = 1;
    EXPECT_EQ(state.AddMonth(), ImporterState::AddResult::Replaced);  // and May's again
    const auto names = state.Session().MonthNames();
    const auto list = state.MonthList();
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].cells,
              (std::vector<std::string>{names[0], state.YearTexts()[0], april}));
    EXPECT_EQ(list.lines[1].cells, (std::vector<std::string>{names[1], state.YearTexts()[0], may}));

    // Another package chosen afterwards: the listed files are still read as Generic exports.
    state.SelectPackageEntry(entry("Xero"));
    ASSERT_EQ(state.PrepareMonths(), "");
    EXPECT_EQ(state.NextCheck(), ImporterState::Check::Confirm);
    const auto before = Bytes();
    ASSERT_TRUE(doc_->Apply(ImportMonths(state.MonthParts())).ok);
    EXPECT_EQ(doc_->UndoName(), "Import " + names[0] + " to " + names[1]);
    EXPECT_EQ(Actual(Item::Income, 0), (std::vector<Database::Money>{100'000, 100'000}));
    EXPECT_EQ(Actual(Item::Income, 1), (std::vector<Database::Money>{200'000, 200'000}));
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(Bytes(), before);

    // April's file no longer reads: the error names it, and nothing is imported.
    Write("april.csv", "Account,Value\n");
    const std::string problem = state.PrepareMonths();
    EXPECT_EQ(problem.rfind(std::string(kInvalidFormat) + "\n" + april, 0), 0u) << problem;
    state.RemoveMonth(0);
    EXPECT_EQ(state.MonthCount(), 1);
    EXPECT_EQ(state.PrepareMonths(), "");
}

}  // namespace
