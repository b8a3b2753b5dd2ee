#include <gtest/gtest.h>

#include "ItemForecast.h"
#include "document/ItemEdits.h"

namespace {

using namespace Doc;
using Database::Edition;
using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

std::vector<std::string> Names(const Database::CYear& year, int type) {
    std::vector<std::string> names;
    for (const auto& row : year.Items(type))
        names.push_back(row->GetName());
    return names;
}

// Every year of every copy holds the same names of the type.
void ExpectNamesEverywhere(const Database::CPERT& root, int type,
                           const std::vector<std::string>& names) {
    for (int v = 0; v < root.GetViewCount(); ++v) {
        for (int s = -1; s < root.GetView(v).GetScenarioCount(); ++s) {
            for (int c = -1; c < root.GetScenario(v, s).GetCompanyCount(); ++c) {
                for (const auto& year : root.GetCompany(v, s, c).years)
                    EXPECT_EQ(Names(*year, type), names) << v << "," << s << "," << c;
            }
        }
    }
}

TEST(ItemEditsTest, TheAddItemRadiosLeaveOtherIncomeToTheAdvancedEdition) {
    const std::vector<int> simple{0, 1, 2, 4, 5, 6, 9, 10};
    EXPECT_EQ(AddableTypes(Edition::Basic), simple);
    EXPECT_EQ(AddableTypes(Edition::Standard), simple);
    EXPECT_EQ(AddableTypes(Edition::Advanced), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9, 10}));
    for (int type = -1; type <= 13; ++type) {
        const bool editable = (type >= 0 && type <= 6) || type == 9 || type == 10;
        EXPECT_EQ(IsEditableType(type), editable) << type;
    }
}

// An added row goes to the end of its type's rows in every copy, trimmed; an empty name or a type
// the edition has no radio for adds nothing and leaves the document unmodified.
TEST(ItemEditsTest, AddItemAppendsEverywhereAndRefusesEmptyNamesAndOtherIncomeOutsideAdvanced) {
    const test::ItemClock clock;
    for (const Edition edition : {Edition::Basic, Edition::Standard, Edition::Advanced}) {
        auto doc = test::MakeItemDocument(clock, edition);
        ASSERT_NE(doc, nullptr);
        auto& root = doc->Root();

        EXPECT_FALSE(doc->Apply(AddItem(Item::Expense, "   ")).ok);
        EXPECT_FALSE(doc->Apply(AddItem(Item::Expense, "")).ok);
        EXPECT_FALSE(doc->Apply(AddItem(Item::Tax, "VAT")).ok);
        EXPECT_FALSE(doc->Apply(AddItem(Item::BankAC, "Savings")).ok);
        EXPECT_FALSE(doc->IsModified());

        const EditResult added = doc->Apply(AddItem(Item::Expense, "  Insurance\t"));
        EXPECT_TRUE(added.ok);
        EXPECT_TRUE(added.messages.empty());
        EXPECT_TRUE(doc->IsModified());
        ExpectNamesEverywhere(root, Item::Expense, {"Wages", "Rent", "Old lease", "Insurance"});

        const EditResult other = doc->Apply(AddItem(Item::OtherIncome, "Interest"));
        EXPECT_EQ(other.ok, edition == Edition::Advanced);
        EXPECT_EQ(root.GetItemCount(Item::OtherIncome), edition == Edition::Advanced ? 1 : 0);
        // The new row is a row of its type: an Expense pays, a Loan borrows.
        EXPECT_EQ(root.GetCompany(1, 1, 1).GetYear(2).GetItemAs<Item::CItem>(Item::Expense, 3).sign,
                  -1);
    }
}

TEST(ItemEditsTest, AddItemIsEnabledForAUserScenarioCompanyAndYearOrForABasicYear) {
    const test::ItemClock clock;
    struct Case {
        Edition edition;
        EntityAddress position;
        bool enabled;
    };
    const Case cases[] = {
        {Edition::Advanced, {0, 0, 0, 0, kNo, kNo}, true},
        {Edition::Advanced, {0, 1, 1, 2, kNo, kNo}, true},
        {Edition::Advanced, {0, -1, 0, 0, kNo, kNo}, false},      // the combined scenario
        {Edition::Advanced, {0, 0, -1, 0, kNo, kNo}, false},      // the consolidated company
        {Edition::Advanced, {0, 0, 0, kNo, kNo, kNo, 0}, false},  // a graph page
        {Edition::Advanced, {0, 0, 0, 3, kNo, kNo}, false},       // beyond the last year
        {Edition::Standard, {0, 0, 0, 2, kNo, kNo}, true},
        {Edition::Standard, {0, -1, -1, 2, kNo, kNo}, false},
        {Edition::Basic, {0, 0, 0, 2, kNo, kNo}, true},
        {Edition::Basic, {0, -1, -1, 2, kNo, kNo}, true},
        {Edition::Basic, {0, 0, 0, 3, kNo, kNo}, false},
    };
    for (const Case& c : cases) {
        auto doc = test::MakeItemDocument(clock, c.edition);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(AddItem::Enabled(*doc, c.position), c.enabled)
            << static_cast<int>(c.edition) << " " << c.position.scenario << ","
            << c.position.company << "," << c.position.year;
    }
}

// Delete Item removes the row with its type and index from every copy; the question and the
// failure are the design's texts; rows the commands do not handle are refused.
TEST(ItemEditsTest, DeleteItemRemovesTheRowEverywhereOrFailsToDelete) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    auto& root = doc->Root();

    const DeleteItem rent(Item::Expense, 1);
    EXPECT_EQ(rent.Question(), "Are you sure you want to delete the current item?");
    EXPECT_TRUE(DeleteItem::Enabled(Item::Expense));
    EXPECT_TRUE(DeleteItem::Enabled(Item::Loan));
    EXPECT_FALSE(DeleteItem::Enabled(Item::Tax));
    EXPECT_FALSE(DeleteItem::Enabled(Item::BankAC));
    EXPECT_FALSE(DeleteItem::Enabled(Item::Total));
    EXPECT_FALSE(DeleteItem::Enabled(Item::Note));
    EXPECT_FALSE(DeleteItem::Enabled(kNo));

    for (const auto& [type, item] : std::vector<std::pair<int, int>>{
             {Item::BankAC, 0}, {Item::Total, 0}, {Item::Expense, 3}, {Item::Expense, -1}}) {
        const EditResult refused = doc->Apply(DeleteItem(type, item));
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.messages, (std::vector<Message>{{"Error", "Failed to Delete"}}));
    }
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(root.GetItemCount(Item::BankAC), 1);

    const EditResult deleted = doc->Apply(rent);
    EXPECT_TRUE(deleted.ok);
    EXPECT_TRUE(doc->IsModified());
    ExpectNamesEverywhere(root, Item::Expense, {"Wages", "Old lease"});
    ExpectNamesEverywhere(root, Item::Income, {"Sales", "Fees"});
}

// The merge list leaves the current row out, so a list position at or after the current row's
// place names the row one further on.
TEST(ItemEditsTest, TheMergeListLeavesTheCurrentRowOutAndMapsPositionsToIndexes) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    const auto& root = doc->Root();
    struct Case {
        int item;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, {"Rent", "Old lease"}}, {1, {"Wages", "Old lease"}}, {2, {"Wages", "Rent"}}};
    for (const Case& c : cases) {
        EXPECT_EQ(MergeChoices(root, {1, 1, 1, 2, Item::Expense, c.item}), c.names) << c.item;
        for (int p = 0; p < static_cast<int>(c.names.size()); ++p) {
            const int index = MergeTargetIndex(p, c.item);
            EXPECT_EQ(root.GetCompany(1, 1, 1).GetYear(2).GetItem(Item::Expense, index).GetName(),
                      c.names[static_cast<size_t>(p)]);
        }
    }
    EXPECT_EQ(MergeTargetIndex(1, 1), 2);  // the entry just after the current one's place
    EXPECT_EQ(MergeTargetIndex(0, 1), 0);
    EXPECT_TRUE(MergeChoices(root, {0, 0, 0, 0, Item::Expense, 3}).empty());
    EXPECT_TRUE(MergeChoices(root, {0, 0, 0, kNo, Item::Expense, 0}).empty());
}

TEST(ItemEditsTest, MergeItemIsEnabledForAnEditableTypeWithMoreThanOneRow) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Standard);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(MergeItems::Enabled(*doc, {0, 0, 0, 0, Item::Expense, 0}));
    EXPECT_TRUE(MergeItems::Enabled(*doc, {0, 0, 0, 0, Item::Income, 1}));
    EXPECT_FALSE(MergeItems::Enabled(*doc, {0, 0, 0, 0, Item::Loan, 0}));  // one loan
    EXPECT_FALSE(MergeItems::Enabled(*doc, {0, 0, 0, 0, Item::Tax, 0}));
    EXPECT_FALSE(MergeItems::Enabled(*doc, {0, 0, 0, kNo, Item::Expense, 0}));
    ASSERT_TRUE(doc->Apply(AddItem(Item::Loan, "Overdraft")).ok);
    EXPECT_TRUE(MergeItems::Enabled(*doc, {0, 0, 0, 0, Item::Loan, 0}));
    ASSERT_TRUE(doc->Apply(DeleteItem(Item::Income, 0)).ok);
    EXPECT_FALSE(MergeItems::Enabled(*doc, {0, 0, 0, 0, Item::Income, 0}));
}

// Merging Rent (1) into the entry after it (Old lease, 2): every copy keeps one row with both
// amounts, and the view is sent to the merged row, which moved up to index 1.
TEST(ItemEditsTest, MergeItemsAddsTheSourceIntoTheTargetEverywhereAndSelectsTheMergedRow) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    auto& root = doc->Root();

    for (const auto& [source, target] :
         std::vector<std::pair<int, int>>{{1, 1}, {1, 3}, {-1, 0}, {5, 0}}) {
        const EditResult refused = doc->Apply(MergeItems(Item::Expense, source, target));
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.messages, (std::vector<Message>{{"Error", "Failed to Merge Item"}}));
    }
    EXPECT_FALSE(doc->Apply(MergeItems(Item::Tax, 0, 1)).ok);
    EXPECT_FALSE(doc->IsModified());

    const EditResult merged =
        doc->Apply(MergeItems(Item::Expense, 1, MergeTargetIndex(1, /*item=*/1)));
    ASSERT_TRUE(merged.ok);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(merged.select.has_value());
    EXPECT_EQ(*merged.select, EntityAddress(kNo, kNo, kNo, kNo, Item::Expense, 1));
    ExpectNamesEverywhere(root, Item::Expense, {"Wages", "Old lease"});
    for (auto* company : root.CollectCompanies()) {
        for (const auto& year : company->years) {
            const auto& lease = year->GetItemAs<Item::CItem>(Item::Expense, 1);
            EXPECT_EQ(lease.expected[3], 15000);
            EXPECT_EQ(lease.actual[3], 1500);
        }
    }

    // Merging a later row into an earlier one leaves the target's index as it was.
    const EditResult back = doc->Apply(MergeItems(Item::Income, 1, 0));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.select->item, 0);
    ExpectNamesEverywhere(root, Item::Income, {"Sales"});
}

}  // namespace
