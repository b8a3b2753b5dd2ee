// What a save writes: the figures of the forecast as it stands, whether or not the sheet was
// painted since the last change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../display/SampleForecast.h"
#include "FixedClock.h"
#include "document/CellEdits.h"
#include "document/Document.h"
#include "model/Items.h"
#include "persistence/FileIO.h"

using namespace Doc;
using Database::Edition;
using Database::EntityAddress;
namespace fs = std::filesystem;

namespace {

class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvel-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
    }
    void TearDown() override { fs::remove_all(base_); }

    // The café forecast as the window shows it: calculated (painted) before the edit.
    std::unique_ptr<Document> Painted(Edition edition) {
        auto doc = std::make_unique<Document>(edition, base_ + "/recovery/", &clock_);
        Persistence::DocumentFields fields;
        fields.lastModified = 1'734'000'000;
        doc->Replace(sample::Cafe(edition), fields);
        doc->Calculated();
        return doc;
    }
    static std::vector<std::uint8_t> Bytes(const std::string& path) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(Persistence::ReadWholeFile(path, bytes, error)) << error;
        return bytes;
    }

    test::FixedClock clock_{{2026, 5, 15}, 1'800'000'000};
    std::string base_;
};

// A figure typed into a cell and saved at once (the Save command commits the cell editor, and no
// paint comes between) gives the very file that a save after a paint gives: the totals, the
// consolidated company's copy of the row and the bank balances follow the typed figure.
TEST_F(SaveTest, ASaveStraightAfterAnEditHoldsTheFiguresOfThatEdit) {
    struct Case {
        Edition edition;
        CellScope scope;
        int column;  // fiscal position + 12 x kind (0 Actual, 1 Expected)
    };
    const Case cases[] = {
        {Edition::Advanced, CellScope::Month, 12},
        {Edition::Advanced, CellScope::Month, 0},  // an Actual figure
        {Edition::Advanced, CellScope::RestOfYear, 14},
        {Edition::Advanced, CellScope::Scenarios, 13},
        {Edition::Standard, CellScope::Month, 12},
        {Edition::Basic, CellScope::Month, 15},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const SheetCell cell{EntityAddress(0, 0, 0, 0, Item::Income, 0), 0, c.column};
        const auto edit = [&](Document& doc) {
            const EditResult result =
                doc.Apply(WriteCell(doc.Root(), c.edition, cell, 0, "98765", c.scope));
            ASSERT_TRUE(result.ok && result.changed);
        };
        std::string error;
        auto atOnce = Painted(c.edition);
        edit(*atOnce);
        const std::string first = base_ + "/at-once-" + std::to_string(n) + ".cfa";
        ASSERT_TRUE(atOnce->Save(first, error)) << error;

        auto afterPaint = Painted(c.edition);
        edit(*afterPaint);
        afterPaint->Calculated();
        const std::string second = base_ + "/after-paint-" + std::to_string(n) + ".cfa";
        ASSERT_TRUE(afterPaint->Save(second, error)) << error;
        EXPECT_EQ(Bytes(first), Bytes(second));

        // The file read back: the row, its total, the consolidated company's copy and the bank
        // balance as stored are those a calculation of the stored rows gives.
        Document stored(c.edition, {}, &clock_);
        ASSERT_FALSE(stored.Open(first).has_value());
        Document recalculated(c.edition, {}, &clock_);
        ASSERT_FALSE(recalculated.Open(first).has_value());
        recalculated.Calculate();
        const int month = c.column % 12;
        const auto figure = [&](const Database::CPERT& root, int company, int type, int item) {
            const auto& y = root.GetCompany(0, 0, company).GetYear(0);
            const auto& row = y.GetItemAs<Item::CItem>(type, item);
            const auto calendar = static_cast<size_t>(y.CalendarMonth(month));
            return c.column < 12 ? row.actual[calendar] : row.expected[calendar];
        };
        EXPECT_EQ(figure(stored.Root(), 0, Item::Income, 0), 9'876'500);
        Database::Money income = 0;
        const auto& year = stored.Root().GetCompany(0, 0, 0).GetYear(0);
        for (int i = 0; i < year.GetItemCount(Item::Income); ++i)
            income += figure(stored.Root(), 0, Item::Income, i);
        EXPECT_EQ(figure(stored.Root(), 0, Item::Total, Item::TotalIncome), income);
        for (const int company : {0, -1}) {
            for (const auto& [type, item] :
                 {std::pair{Item::Income, 0}, std::pair{Item::Total, int(Item::TotalIncome)},
                  std::pair{Item::Total, int(Item::BankBalance)}}) {
                EXPECT_EQ(figure(stored.Root(), company, type, item),
                          figure(recalculated.Root(), company, type, item))
                    << "company " << company << ", type " << type << ", row " << item;
            }
        }
        ++n;
    }
}

// Saving a forecast opened from a file that holds stale figures writes them calculated.
TEST_F(SaveTest, SavingAnOpenedFileWritesItCalculated) {
    auto doc = std::make_unique<Document>(Edition::Advanced, std::string(), &clock_);
    auto root = sample::Cafe(Edition::Advanced);
    // Made elsewhere: a figure changed without a calculation.
    root->GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0).expected[4] = 1;
    const std::string stale = base_ + "/stale.cfa";
    std::string error;
    ASSERT_TRUE(
        Persistence::WriteFileAtomically(stale, Persistence::SaveDocument({}, *root), error));
    ASSERT_FALSE(doc->Open(stale).has_value());
    const std::string saved = base_ + "/saved.cfa";
    ASSERT_TRUE(doc->Save(saved, error)) << error;

    Document reread(Edition::Advanced, {}, &clock_);
    ASSERT_FALSE(reread.Open(saved).has_value());
    const auto& year = reread.Root().GetCompany(0, 0, 0).GetYear(0);
    Database::Money income = 0;
    for (int i = 0; i < year.GetItemCount(Item::Income); ++i)
        income += year.GetItemAs<Item::CItem>(Item::Income, i).expected[4];
    EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Total, Item::TotalIncome).expected[4], income);
    // Opened and saved again, the file does not change.
    const std::string again = base_ + "/again.cfa";
    ASSERT_TRUE(reread.Save(again, error)) << error;
    EXPECT_EQ(Bytes(saved), Bytes(again));
}

}  // namespace
