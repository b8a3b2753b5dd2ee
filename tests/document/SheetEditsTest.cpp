/*
 * Exercises the edits that fold sections and item rows of a year's sheet and that show or hide its
 * columns. Each test builds an edit from an address, passes it to Document::Apply and compares the
 * returned ok and changed flags with the model. Where recording matters, the document's modified
 * flag and the recovery file are checked too: a real change sets both, while a refused edit or a
 * state already stored leaves the flag clear. The fixture starts each test with the flag clear and
 * no recovery folder, so either one appearing comes from the test's own edits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/Document.h"
#include "document/SheetEdits.h"
#include "model/Items.h"

namespace {

using namespace Doc;
using Database::Edition;
using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

// A new forecast (New Zealand: the year runs from April) with a loan, a second company and a
// recovery folder of its own.
class SheetEditsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvel-sheet-edits-XXXXXX";
        // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array
        // and is read only after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = std::string(pattern) + "/";
        doc_ = std::make_unique<Document>(Edition::Advanced, folder_);
        ASSERT_EQ(doc_->NewDocument(0), 0);
        ASSERT_EQ(doc_->Root().AddItem("Truck", Item::Loan), 0);
        ASSERT_EQ(doc_->Root().AddCompany("Second", 1.0, 0), 0);
        // The setup steps above must not count as edits, so the flag is cleared and the folder
        // deleted last. A later recovery write therefore has to create the folder again.
        doc_->SetModifiedFlag(false);
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Gives the live model year, so a test can also alter it directly, without going through
    // Apply.
    Database::CYear& Year(int company = 0) {
        return doc_->Root().GetCompany(0, 0, company).GetYear(0);
    }
    bool RecoveryWritten() const { return std::filesystem::exists(folder_ + "Untitled.cfa-ar"); }

    std::string folder_;
    std::unique_ptr<Document> doc_;
    // View, scenario, company and year are all 0; the item type and item index are left open
    // because the address names a whole year.
    const EntityAddress year_{0, 0, 0, 0, kNo, kNo};
};

TEST_F(SheetEditsTest, ASectionsStateIsKeptByItsYearAndRecorded) {
    const EditResult result = doc_->Apply(SetExpandState::Section(year_, Item::Income, 0));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(Year().GetSectionExpandState(Item::Income), 0);
    // Only this year of this company.
    EXPECT_EQ(Year(1).GetSectionExpandState(Item::Income), 1);
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_TRUE(RecoveryWritten());
    // The further section (INTEREST) is asked for as 14.
    EXPECT_TRUE(doc_->Apply(SetExpandState::Section(year_, Database::kFurtherSection, 2)).changed);
    // Section 14 lands in slot 13, while 13 itself is refused as a section number.
    EXPECT_EQ(Year().sectionExpanded[13], 2);
}

TEST_F(SheetEditsTest, AnItemHeadingsStateIsKeptByItsItem) {
    const EntityAddress loan{0, 0, 0, 0, Item::Loan, 0};
    EXPECT_TRUE(doc_->Apply(SetExpandState::Item(loan, 0)).changed);
    EXPECT_EQ(Year().GetExpandState(Item::Loan, 0), 0);
    EXPECT_TRUE(doc_->Apply(SetExpandState::Item(EntityAddress{0, 0, 0, 0, Item::Tax, 0}, 0)).ok);
    EXPECT_EQ(Year().GetExpandState(Item::Tax, 0), 0);
}

TEST_F(SheetEditsTest, NothingChangesForAStateThatIsStoredOrCannotBe) {
    // The state already stored: ok, no change, nothing recorded.
    const EditResult same = doc_->Apply(SetExpandState::Section(year_, Item::Income, 1));
    EXPECT_TRUE(same.ok);
    EXPECT_FALSE(same.changed);
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_FALSE(RecoveryWritten());
    const EntityAddress missingYear{0, 0, 0, 7, kNo, kNo};
    // All eight edits run while this array is being filled, so the flag check after the loop
    // covers them together.
    const EditResult refused[] = {
        doc_->Apply(SetExpandState::Section(missingYear, Item::Income, 0)),
        doc_->Apply(SetExpandState::Section(year_, 13, 0)),
        doc_->Apply(SetExpandState::Section(year_, Item::Income, 8)),
        doc_->Apply(SetExpandState::Item(EntityAddress{0, 0, 0, 0, Item::Loan, 3}, 0)),
        // An income row has no expand box of its own.
        doc_->Apply(SetExpandState::Item(EntityAddress{0, 0, 0, 0, Item::Income, 0}, 0)),
        doc_->Apply(SetColumnShown(missingYear, 0, 0, false)),
        doc_->Apply(SetColumnShown(year_, 14, 0, false)),
        doc_->Apply(SetColumnShown(year_, 0, 3, false)),
    };
    for (const EditResult& r : refused) {
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.changed);
    }
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_EQ(Year().GetSectionExpandState(Item::Income), 1);
}

TEST_F(SheetEditsTest, AColumnToggleSwitchesOneColumnOfTheCurrentYear) {
    // A month group maps to calendar month (startMonth + group) % 12: group 0 gives 3, April, and
    // group 9 gives 12 % 12 = 0, January. Columns 0, 1 and 2 are actual, expected and variance.
    ASSERT_EQ(Year().startMonth, 3);  // April
    // Group 0 is the first fiscal month: April's Expected column.
    EXPECT_TRUE(SetColumnShown::Shown(*doc_, year_, 0, 1));
    EXPECT_TRUE(doc_->Apply(SetColumnShown(year_, 0, 1, false)).changed);
    EXPECT_FALSE(Year().display.expectedShown[3]);
    EXPECT_TRUE(Year().display.actualShown[3]);
    EXPECT_TRUE(Year().display.expectedShown[4]);
    EXPECT_FALSE(SetColumnShown::Shown(*doc_, year_, 0, 1));
    // Group 9 is January; 12 the totals, 13 the percentages.
    EXPECT_TRUE(doc_->Apply(SetColumnShown(year_, 9, 2, false)).changed);
    EXPECT_FALSE(Year().display.varianceShown[0]);
    EXPECT_TRUE(doc_->Apply(SetColumnShown(year_, 12, 0, false)).changed);
    EXPECT_FALSE(Year().display.actualTotal);
    EXPECT_TRUE(doc_->Apply(SetColumnShown(year_, 13, 2, false)).changed);
    EXPECT_FALSE(Year().display.variancePercentage);
    EXPECT_TRUE(Year().display.expectedPercentage);
    // The other company's year keeps its columns.
    EXPECT_TRUE(Year(1).display.expectedShown[3]);
    EXPECT_TRUE(Year(1).display.variancePercentage);
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_TRUE(RecoveryWritten());
    EXPECT_TRUE(doc_->Apply(SetColumnShown(year_, 0, 1, true)).changed);
    EXPECT_TRUE(Year().display.expectedShown[3]);
}

TEST_F(SheetEditsTest, AMonthGroupBeyondAShortYearIsRefused) {
    // With six months the valid month groups are 0 to 5, so 6 is the first one refused.
    Year().months = 6;
    EXPECT_TRUE(doc_->Apply(SetColumnShown(year_, 5, 0, false)).ok);
    EXPECT_FALSE(doc_->Apply(SetColumnShown(year_, 6, 0, false)).ok);
}

}  // namespace
