/*
 * Checks operations on single rows and the bookkeeping that must follow them. Tax slots, notes,
 * account matchings and caption texts refer to rows by position, so adding, moving, merging,
 * retyping or removing a row has to renumber them in the same call. Most tests go through the
 * root, which repeats the change in the parallel companies, and then inspect one year; a few work
 * directly on a year or a row. They rely on row order throughout, so the order of the AddItem
 * calls sets the indexes used later.
 */
#include <gtest/gtest.h>

#include "ForecastFixture.h"

using Database::CYear;
using Database::Status;
using Item::CItem;
using Item::CLoan;
using test::MakeForecast;
using test::RowOf;
using test::YearOf;

namespace {

TEST(RowsTest, TaxItemsAddSlotsAndRewriteTheDerivedCaptions) {
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    root->AddItem("GST", Item::Tax);
    test::ForEveryYear(*root, [](CYear& year) {
        // Rows 2, 12 and 14 are rebuilt from the caption texts kept by the year, not from their
        // previous names, which is why the capitals appear. Row 0 is an ordinary section caption
        // and keeps its name.
        EXPECT_EQ(year.GetItem(Item::Total, 12).GetName(), "NET MOVEMENT BEFORE GST");
        EXPECT_EQ(year.GetItem(Item::Total, 2).GetName(), "GROSS SURPLUS");
        EXPECT_EQ(year.GetItem(Item::Total, 14).GetName(), "NET CASH MOVEMENT");
        EXPECT_EQ(year.GetItem(Item::Total, 0).GetName(), "Income");
    });
    root->AddItem("Rent", Item::Expense);
    root->AddItem("PST", Item::Tax);
    auto& year = YearOf(*root, 0, 0, 0);
    EXPECT_EQ(year.GetItem(Item::Total, 12).GetName(), "NET MOVEMENT BEFORE GST/PST");
    // One slot per tax item, with -1 for no rate chosen. Sales existed before both tax items and
    // Rent came between them, yet both rows must end up with two slots.
    EXPECT_EQ(year.GetItemAs<CItem>(Item::Income, 0).taxSlots, (std::vector<int>{-1, -1}));
    EXPECT_EQ(year.GetItemAs<CItem>(Item::Expense, 0).taxSlots, (std::vector<int>{-1, -1}));
    EXPECT_TRUE(year.GetItemAs<CItem>(Item::Total, 0).taxSlots.empty());

    // Captions have their own numbers: caption 0 is written to row 2 and caption 4 to row 12. The
    // six captions are 0 to 5, so 6 is refused below.
    root->SetCaption(0, "GROSS PROFIT");
    root->SetCaptionAppendTax(0, true);
    root->SetCaptionAppendTax(4, false);
    // The tax names are joined on without a separator, so a caption that should have a gap must
    // end in a space itself.
    EXPECT_EQ(year.GetItem(Item::Total, 2).GetName(), "GROSS PROFITGST/PST");
    EXPECT_EQ(year.GetItem(Item::Total, 12).GetName(), "NET MOVEMENT BEFORE ");
    EXPECT_EQ(root->SetCaption(6, "x"), 1);
    root->SetCaptionOption(5, 2);
    EXPECT_EQ(year.captionOptions[5], 2);

    // Renaming a tax item and removing one rewrite the captions as well.
    root->SetCaptionAppendTax(4, true);
    root->EditItem(Item::Tax, 1, "QST", -1, 0, -1);
    EXPECT_EQ(year.GetItem(Item::Total, 12).GetName(), "NET MOVEMENT BEFORE GST/QST");
    // Distinct values show which slot goes: removing tax item 0 must erase the first slot and
    // leave {4}.
    year.GetItemAs<CItem>(Item::Income, 0).taxSlots = {3, 4};
    year.RemoveItem(Item::Tax, 0);
    EXPECT_EQ(year.GetItem(Item::Total, 12).GetName(), "NET MOVEMENT BEFORE QST");
    EXPECT_EQ(year.GetItemAs<CItem>(Item::Income, 0).taxSlots, (std::vector<int>{4}));
}

// One retyping and its outcome. The row starts with 10000 in its amounts and percentages and with
// mode 1; sign, amount and mode are what it should hold afterwards.
struct RetypeCase {
    int from, to;
    int sign;
    Database::Money amount;
    int mode;
};

// Amounts and percentages change sign when the row crosses between receipts and payments, and stay
// as they are within one side. In these cases the mode falls back to 0 just for Income to Expense.
TEST(RowsTest, RetypingNegatesBetweenReceiptsAndPayments) {
    const RetypeCase cases[] = {
        {Item::Income, Item::Expense, -1, -10000, 0},
        {Item::Income, Item::CapitalReceipt, 1, 10000, 1},
        {Item::Income, Item::Income, 1, 10000, 1},
        {Item::Expense, Item::OtherIncome, 1, -10000, 1},
        {Item::Expense, Item::DirectCost, -1, 10000, 1},
        {Item::CapitalPayment, Item::Income, 1, -10000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Item::TypeName(c.from)) + " to " + Item::TypeName(c.to));
        auto root = MakeForecast();
        // The row stands second in its old type and the new type already has a row, so a wrong
        // index on either side would pick up another row.
        root->AddItem("Other", c.from);
        root->AddItem("Row", c.from);
        root->AddItem("Existing", c.to);
        for (auto* company : root->CollectCompanies()) {
            auto& row = company->GetYear(0).GetItemAs<CItem>(c.from, 1);
            row.expected.fill(10000);
            row.actual.fill(10000);
            row.percent.fill(10000);
            row.mode.fill(1);
        }
        ASSERT_EQ(root->EditItem(c.from, 1, "", -1, 0, c.to), 0);
        auto& year = YearOf(*root, 0, 0, 0);
        // A retyped row goes to the end of its new type. This holds for Income to Income as well,
        // where Other, Row, Existing becomes Other, Existing, Row.
        const int last = year.GetItemCount(c.to) - 1;
        const auto& row = year.GetItemAs<CItem>(c.to, last);
        EXPECT_EQ(row.GetName(), "Row");
        EXPECT_EQ(row.sign, c.sign);
        EXPECT_EQ(row.expected[0], c.amount);
        EXPECT_EQ(row.actual[11], c.amount);
        EXPECT_EQ(row.percent[5], c.amount);
        EXPECT_EQ(row.mode[3], c.mode);
    }
}

// EditItem takes type, row, new name, tax slot, rate and new type. An empty name keeps the old
// one, and -1 for the slot or the new type leaves that part alone.
TEST(RowsTest, EditItemRenamesAndChoosesTaxRates) {
    auto root = MakeForecast();
    root->AddItem("GST", Item::Tax);
    root->AddItem("Sales", Item::Income);
    EXPECT_EQ(root->EditItem(Item::Income, 0, "Fees", 0, 2, -1), 0);
    auto& year = YearOf(*root, 0, -1, -1);
    EXPECT_EQ(year.GetItem(Item::Income, 0).GetName(), "Fees");
    EXPECT_EQ(year.GetItemAs<CItem>(Item::Income, 0).taxSlots[0], 2);
    EXPECT_EQ(root->EditItem(Item::Income, 0, "", 1, 0, -1), 1);  // no second slot
    EXPECT_EQ(root->EditItem(Item::BankAC, 0, "Cheque A/C", -1, 0, -1), 0);
    // Caption row 15 repeats the name of the bank row, so renaming the bank has to update it as
    // well.
    EXPECT_EQ(year.GetItem(Item::Total, 15).GetName(), "Cheque A/C");
    // Caption rows cannot be edited, moved or removed; unknown types and rows fail.
    EXPECT_EQ(root->EditItem(Item::Total, 0, "x", -1, 0, -1), 1);
    EXPECT_EQ(root->MoveItem(Item::Total, 0, 1), 1);
    EXPECT_EQ(root->RemoveItem(Item::Total, 0), 1);
    EXPECT_EQ(root->AddItem("x", 13), 1);
    EXPECT_EQ(root->EditItem(Item::Income, 3, "x", -1, 0, -1), 1);
    // Only rows of the types 0..6 change type.
    EXPECT_EQ(root->EditItem(Item::BankAC, 0, "", -1, 0, Item::Income), 1);
    // The refused change of type must not have removed the row from its old list.
    EXPECT_EQ(year.GetItemCount(Item::BankAC), 1);
}

// Slots are matched to tax items by position, so both lists have to be reordered alike. Moving A
// behind C turns A,B,C into B,C,A and the slots 10,11,12 into 11,12,10; the odd values serve as
// labels to follow each slot.
TEST(RowsTest, MovingATaxItemMovesEverySlot) {
    auto root = MakeForecast();
    root->AddItem("A", Item::Tax);
    root->AddItem("B", Item::Tax);
    root->AddItem("C", Item::Tax);
    root->AddItem("Sales", Item::Income);
    RowOf(*root, 0, 0, 0, 0, Item::Income, 0).taxSlots = {10, 11, 12};
    ASSERT_EQ(root->MoveItem(Item::Tax, 0, 2), 0);
    auto& year = YearOf(*root, 0, 0, 0);
    EXPECT_EQ(test::Names(year, Item::Tax), "B,C,A");
    EXPECT_EQ(year.GetItemAs<CItem>(Item::Income, 0).taxSlots, (std::vector<int>{11, 12, 10}));
    ASSERT_EQ(root->MoveItem(Item::Tax, 2, 99), 0);  // no such row: to the front
    EXPECT_EQ(test::Names(year, Item::Tax), "A,B,C");
    EXPECT_EQ(year.GetItemAs<CItem>(Item::Income, 0).taxSlots, (std::vector<int>{10, 11, 12}));
}

// Tax setups and tax items correspond by position within a company. Adding the items creates no
// setups here, so the two appended by hand are the whole list, and one must be left after the
// removal.
TEST(RowsTest, RemovingATaxItemAtCompanyLevelRemovesItsSetup) {
    auto root = MakeForecast();
    for (auto* company : root->CollectCompanies()) {
        company->taxSetups.Append(std::make_unique<Database::CTaxSetup>("GST"));
        company->taxSetups.Append(std::make_unique<Database::CTaxSetup>("PST"));
    }
    root->AddItem("GST", Item::Tax);
    root->AddItem("PST", Item::Tax);
    ASSERT_EQ(root->RemoveItem(Item::Tax, 0), 0);
    for (auto* company : root->CollectCompanies()) {
        ASSERT_EQ(company->GetTaxSetupCount(), 1);
        EXPECT_EQ(company->GetTaxSetup(0).GetName(), "PST");
        EXPECT_EQ(test::Names(company->GetYear(0), Item::Tax), "PST");
    }
}

// ClearTaxRate takes a slot and the rate that was removed. A slot equal to that rate becomes -1, a
// higher one drops by one, and a lower one stays, as slot 2 does with rate 0.
TEST(RowsTest, TaxSlotOperations) {
    CItem row;
    row.taxSlots = {1, 2, 0, -1};
    // Rate 1 of setup 0 removed: a slot that chose it becomes -1.
    EXPECT_EQ(row.ClearTaxRate(0, 1), Status::Ok);
    EXPECT_EQ(row.taxSlots[0], -1);
    // Rate 1 of setup 1 removed: a slot that chose rate 2 moves to 1.
    EXPECT_EQ(row.ClearTaxRate(1, 1), Status::Ok);
    EXPECT_EQ(row.taxSlots[1], 1);
    EXPECT_EQ(row.ClearTaxRate(2, 1), Status::Ok);
    EXPECT_EQ(row.taxSlots[2], 0);
    EXPECT_EQ(row.ClearTaxRate(4, 0), Status::Failed);
    EXPECT_EQ(row.SetTaxRate(4, 0), Status::Failed);
    EXPECT_EQ(row.RemoveTaxSlot(4), Status::Failed);
    EXPECT_EQ(row.MoveTaxSlot(4, 0), Status::Failed);
    EXPECT_EQ(row.AppendTaxSlot(), Status::Ok);
    EXPECT_EQ(row.taxSlots.size(), 5u);
    // The new slot is appended as -1, giving {-1, 1, 0, -1, -1}, and then goes from position 4 to
    // the front.
    EXPECT_EQ(row.MoveTaxSlot(4, -1), Status::Ok);
    EXPECT_EQ(row.taxSlots, (std::vector<int>{-1, -1, 1, 0, -1}));
    // Rows without slots succeed and do nothing.
    EXPECT_EQ(Item::CBank().SetTaxRate(0, 0), Status::Ok);
}

// The first row index is the source and the second the target, which keeps its own name.
TEST(RowsTest, MergingRowsAddsTheSourceIntoTheTargetAndRemovesIt) {
    auto root = MakeForecast();
    for (const char* name : {"A", "B", "C"})
        root->AddItem(name, Item::Expense);
    auto& year = YearOf(*root, 0, 0, 0);
    auto& a = year.GetItemAs<CItem>(Item::Expense, 0);
    auto& c = year.GetItemAs<CItem>(Item::Expense, 2);
    a.expected[1] = 100;
    a.actual[1] = 50;
    a.percent[1] = 5;
    c.expected[1] = 1;
    c.actual[1] = 2;
    c.percent[1] = 3;
    ASSERT_EQ(root->MergeItems(Item::Expense, 0, 2), 0);
    EXPECT_EQ(test::Names(year, Item::Expense), "B,C");
    // The target is looked up again because removing row 0 moved it from index 2 to 1. The
    // reference to the source must not be used after the merge.
    const auto& merged = year.GetItemAs<CItem>(Item::Expense, 1);
    EXPECT_EQ(merged.expected[1], 101);
    EXPECT_EQ(merged.actual[1], 52);
    EXPECT_EQ(merged.percent[1], 8);
    EXPECT_EQ(root->MergeItems(Item::Expense, 1, 1), 1);  // a row onto itself
    EXPECT_EQ(root->MergeItems(Item::BankAC, 0, 0), 1);
    EXPECT_EQ(root->MergeItems(Item::Expense, 0, 5), 1);
}

// Loan rates cannot simply be added: 12% and 8% would give 20%. The new rate follows from the
// merged interest and balance, where the factor 120000 is 12 months times 10000 for hundredths of
// a percent.
TEST(RowsTest, MergingLoansRecomputesTheExpectedRate) {
    CYear year;
    year.AddItem("L1", Item::Loan);
    year.AddItem("L2", Item::Loan);
    auto& source = year.GetItemAs<CLoan>(Item::Loan, 0);
    auto& target = year.GetItemAs<CLoan>(Item::Loan, 1);
    source.openingExpected = 1'000'000;
    target.openingExpected = 3'000'000;
    // Month 0: 10,000.00 at 12% and 30,000.00 at 8% (monthly interest 100.00 and 200.00).
    source.expectedBalance[0] = 1'000'000;
    source.expectedInterest[0] = 10'000;
    source.expectedRate[0] = 1200;
    target.expectedBalance[0] = 3'000'000;
    target.expectedInterest[0] = 20'000;
    target.expectedRate[0] = 800;
    // Month 1: no balance left in either loan; the target keeps its own rate.
    target.expectedRate[1] = 650;
    // With a merged balance of 0 there is nothing to divide by, so the target's 650 stays and this
    // 900 is dropped. Payments of the same month are still added.
    source.expectedRate[1] = 900;
    source.actualPayments[1] = 123;
    ASSERT_EQ(year.MergeItems(Item::Loan, 0, 1), 0);
    ASSERT_EQ(year.GetItemCount(Item::Loan), 1);
    const auto& merged = year.GetItemAs<CLoan>(Item::Loan, 0);
    EXPECT_EQ(merged.GetName(), "L2");
    EXPECT_EQ(merged.openingExpected, 4'000'000);
    EXPECT_EQ(merged.expectedBalance[0], 4'000'000);
    EXPECT_EQ(merged.expectedRate[0], 900);  // 30,000 * 120000 / 4,000,000
    EXPECT_EQ(merged.expectedRate[1], 650);
    EXPECT_EQ(merged.actualPayments[1], 123);
}

// A note entry is a pair of row type and row index, and 2 is Expense. The comments in the body
// give each step; E0, E1 and E2 carry notes 0, 1 and 2, so each note can be followed through the
// changes.
TEST(RowsTest, NotesFollowRowsThatMoveOrGo) {
    auto root = MakeForecast();
    for (const char* name : {"E0", "E1", "E2", "E3"})
        root->AddItem(name, Item::Expense);
    for (const char* name : {"1", "2", "3"})
        root->AddItem(name, Item::Note);
    root->AttachNote(0, Item::Expense, 0);
    root->AttachNote(1, Item::Expense, 1);
    root->AttachNote(2, Item::Expense, 2);
    auto& year = YearOf(*root, 0, 0, 0);
    const auto entry = [&](int note) {
        // Using at() makes a note that lost its entry throw and fail the test, where an index
        // would read past the end.
        return year.GetItemAs<Item::CNote>(Item::Note, note).entries.at(0);
    };
    // Expense row 0 behind row 2.
    ASSERT_EQ(root->MoveItem(Item::Expense, 0, 2), 0);
    EXPECT_EQ(entry(0), (Item::CNoteItem{2, 2}));
    EXPECT_EQ(entry(1), (Item::CNoteItem{2, 0}));
    EXPECT_EQ(entry(2), (Item::CNoteItem{2, 1}));
    EXPECT_EQ(test::Names(year, Item::Expense), "E1,E2,E0,E3");
    // Expense row 2 behind row 0.
    ASSERT_EQ(root->MoveItem(Item::Expense, 2, 0), 0);
    EXPECT_EQ(entry(0), (Item::CNoteItem{2, 1}));
    EXPECT_EQ(entry(2), (Item::CNoteItem{2, 2}));
    // The count is stored in the row and travels with it: E0 is now at index 1.
    EXPECT_EQ(year.GetItem(Item::Expense, 1).noteCount, 1);
    // Removing row 0 deletes note 1's entry and renumbers the others.
    ASSERT_EQ(root->RemoveItem(Item::Expense, 0), 0);
    EXPECT_TRUE(year.GetItemAs<Item::CNote>(Item::Note, 1).entries.empty());
    EXPECT_EQ(entry(0), (Item::CNoteItem{2, 0}));
    EXPECT_EQ(entry(2), (Item::CNoteItem{2, 1}));
    // Retyping a row takes its note entries along; rows behind it move up.
    ASSERT_EQ(root->EditItem(Item::Expense, 0, "", -1, 0, Item::Income), 0);
    EXPECT_EQ(entry(0), (Item::CNoteItem{Item::Income, 0}));
    EXPECT_EQ(entry(2), (Item::CNoteItem{2, 0}));
    EXPECT_EQ(year.GetItem(Item::Income, 0).noteCount, 1);
}

TEST(RowsTest, NotesCountAttachmentsAndAreRenumberedWhenRemoved) {
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    for (const char* name : {"1", "2", "3"})
        root->AddItem(name, Item::Note);
    auto& year = YearOf(*root, 0, -1, -1);
    root->AttachNote(0, Item::Income, 0);
    root->AttachNote(0, Item::Income, 0);
    // The same note attached twice to one row counts twice, and RemoveNote takes away both
    // attachments in one call.
    EXPECT_EQ(year.GetItem(Item::Income, 0).noteCount, 2);
    root->RemoveNote(0);
    EXPECT_EQ(year.GetItem(Item::Income, 0).noteCount, 0);
    EXPECT_EQ(year.GetItemCount(Item::Note), 3) << "the note itself stays";

    root->AttachNote(1, Item::Income, 0);
    ASSERT_EQ(root->RemoveItem(Item::Note, 1), 0);
    // Notes "1" and "3" are left, and the second is renamed to "2" so that names keep following
    // positions.
    EXPECT_EQ(test::Names(year, Item::Note), "1,2");
    EXPECT_EQ(year.GetItem(Item::Income, 0).noteCount, 0);

    // AttachNote and RemoveNote throw for a missing note or row, unlike EditNote, which returns 1.
    EXPECT_THROW(root->AttachNote(5, Item::Income, 0), Database::ModelError);
    EXPECT_THROW(root->AttachNote(0, Item::Income, 4), Database::ModelError);
    EXPECT_THROW(root->RemoveNote(5), Database::ModelError);

    // Line breaks at both ends are trimmed, whether "\r\n" or "\n", while the one inside the text
    // is kept unchanged.
    ASSERT_EQ(root->EditNote(0, "\r\nFirst line\r\nsecond line\n\n"), 0);
    EXPECT_EQ(year.GetItemAs<Item::CNote>(Item::Note, 0).text, "First line\r\nsecond line");
    EXPECT_EQ(root->EditNote(7, "x"), 1);
}

TEST(RowsTest, MatchingsFollowTheRowOperationsOfTheCompany) {
    auto root = MakeForecast();
    for (const char* name : {"E0", "E1", "E2", "E3"})
        root->AddItem(name, Item::Expense);
    auto& company = root->GetCompany(0, 0, 0);
    // Builds a record that ties a ledger account to a row by type and position, the two fields
    // that have to follow the row.
    const auto match = [](const char* account, int type, int position) {
        Database::MatchingRecord m;
        m.ledgerAccount = account;
        m.type = type;
        m.rowPosition = position;
        return m;
    };
    // "a" points at the row about to be removed and must go, "b" lies behind it and must move up,
    // and "c" has the same position under another type and must not change.
    company.matchingList.matchings = {match("a", 2, 1), match("b", 2, 3), match("c", 0, 1)};
    ASSERT_EQ(root->RemoveItem(Item::Expense, 1), 0);
    ASSERT_EQ(company.matchingList.matchings.size(), 2u);
    EXPECT_EQ(company.matchingList.matchings[0].rowPosition, 2);  // (2, 3) became (2, 2)
    EXPECT_EQ(company.matchingList.matchings[1].rowPosition, 1);  // another type stays

    ASSERT_EQ(root->MoveItem(Item::Expense, 2, 0), 0);
    // E0,E2,E3 becomes E0,E3,E2 when row 2 goes behind row 0, so the matching of E3 changes from 2
    // to 1.
    EXPECT_EQ(company.matchingList.matchings[0].rowPosition, 1);

    ASSERT_EQ(root->EditItem(Item::Expense, 1, "Wages", -1, 0, Item::DirectCost), 0);
    EXPECT_EQ(company.matchingList.matchings[0].type, Item::DirectCost);
    EXPECT_EQ(company.matchingList.matchings[0].rowPosition, 0);
    // The record keeps a copy of the row name, so renaming a row while retyping it has to update
    // the copy as well.
    EXPECT_EQ(company.matchingList.matchings[0].rowName, "Wages");

    root->AddItem("D1", Item::DirectCost);
    // The matched row 0 is merged into row 1 and removed. Its matching passes to the target, which
    // has itself moved up to index 0.
    ASSERT_EQ(root->MergeItems(Item::DirectCost, 0, 1), 0);
    EXPECT_EQ(company.matchingList.matchings[0].type, Item::DirectCost);
    EXPECT_EQ(company.matchingList.matchings[0].rowPosition, 0);
}

}  // namespace
