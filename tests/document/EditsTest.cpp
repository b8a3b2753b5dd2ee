#include <gtest/gtest.h>

#include "FixedClock.h"
#include "document/Document.h"
#include "document/ImportEdits.h"
#include "document/PresentationEdits.h"
#include "model/Items.h"

namespace {

using namespace Doc;
using Database::Edition;

// An edit that changes nothing and fails, to see how the document treats the result.
class RefusedEdit final : public Edit {
  public:
    std::string Name() const override { return "Refuse"; }
    EditResult Apply(Document&) const override {
        EditResult result;
        result.ok = false;
        result.messages.push_back({"Error", "No"});
        return result;
    }
};

// An edit whose root operation raises part way.
class ThrowingEdit final : public Edit {
  public:
    std::string Name() const override { return "Rename Company"; }
    EditResult Apply(Document& document) const override {
        document.Root().GetCompany(0, 0, 9);  // raises "Not Found"
        return {};
    }
};

TEST(EditsTest, OnlyAChangeMarksTheDocumentAndAModelErrorBecomesTheEditsFailure) {
    const test::ItemClock clock;
    Document doc(Edition::Advanced, {}, &clock);
    ASSERT_EQ(doc.NewDocument(0), 0);
    doc.Calculated();

    const EditResult refused = doc.Apply(RefusedEdit());
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.IsStale());

    const EditResult thrown = doc.Apply(ThrowingEdit());
    EXPECT_FALSE(thrown.ok);
    EXPECT_EQ(thrown.messages, (std::vector<Message>{{"Error", "Failed to Rename Company"}}));
    // Copies may have changed before the error: the change is recorded.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.IsStale());
    EXPECT_EQ(doc.Fields().lastModified, clock.Now());

    doc.SetModifiedFlag(false);
    EXPECT_TRUE(doc.Apply(SetZoom(140)).ok);
    EXPECT_EQ(doc.Fields().zoom, 140);
    EXPECT_TRUE(doc.IsModified());
}

// The import of a month through the document: named after the month, the figures written in every
// copy, the document modified, and a hidden row that receives an amount unhidden with a message.
TEST(EditsTest, ImportMonthWritesTheFiguresAndReportsAnUnhiddenRow) {
    const test::ItemClock clock;
    Document doc(Edition::Advanced, {}, &clock);
    ASSERT_EQ(doc.NewDocument(Database::Blank), 0);
    auto& root = doc.Root();
    ASSERT_EQ(root.AddItem("Sales", Item::Income), 0);
    ASSERT_EQ(root.AddItem("Rent", Item::Expense), 0);
    for (auto* company : root.CollectCompanies())
        company->GetYear(0).GetItem(Item::Expense, 0).SetHidden(true);

    Import::ImportSession session(root, 0, 0, Edition::Advanced);
    // Amounts in ten-thousandths: a credit of 1,000.00 and a debit of 2,500.00.
    session.ledgers.push_back({BaseStruct::String("Sales"), BaseStruct::Currency(-10'000'000), 0});
    session.ledgers.push_back({BaseStruct::String("Rent"), BaseStruct::Currency(25'000'000), 1});
    session.ledgersLoaded = true;
    session.taxInclusive = false;
    for (const auto& row : session.rows) {
        if (row.type == Item::Income && row.subRow == 0)
            session.Match(BaseStruct::String("Sales"), row);
        if (row.type == Item::Expense && row.subRow == 0)
            session.Match(BaseStruct::String("Rent"), row);
    }
    session.Refresh();

    const ImportMonth edit(session, 2);
    const auto& year = root.GetCompany(0, 0, 0).GetYear(0);
    EXPECT_EQ(
        edit.Name(),
        "Import " + std::string(Database::kMonthNames[static_cast<size_t>(year.CalendarMonth(2))]));
    const EditResult result = doc.Apply(edit);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(
        result.messages,
        (std::vector<Message>{{"Warning", "Importing into hidden item 'Rent', unhiding item"}}));
    EXPECT_TRUE(doc.IsModified());
    const auto month = static_cast<size_t>(year.CalendarMonth(2));
    for (int s = -1; s < 1; ++s) {
        const auto& copy = root.GetCompany(0, s, 0).GetYear(0);
        EXPECT_EQ(copy.GetItemAs<Item::CItem>(Item::Income, 0).actual[month], 100'000) << s;
        EXPECT_EQ(copy.GetItemAs<Item::CItem>(Item::Expense, 0).actual[month], 250'000) << s;
        EXPECT_FALSE(copy.GetItem(Item::Expense, 0).IsHidden()) << s;
    }
}

// An amount text that could not be read refuses the import: nothing is written, the document
// stays unmodified, and the message names the ledger and its text.
TEST(EditsTest, ImportMonthRefusesWhileAnAmountCannotBeRead) {
    const test::ItemClock clock;
    Document doc(Edition::Advanced, {}, &clock);
    ASSERT_EQ(doc.NewDocument(Database::Blank), 0);
    auto& root = doc.Root();
    ASSERT_EQ(root.AddItem("Sales", Item::Income), 0);
    Import::ImportSession session(root, 0, 0, Edition::Advanced);
    session.ledgers.push_back({BaseStruct::String("Sales"), BaseStruct::Currency(-10'000'000), 0});
    session.ledgers.push_back(
        {BaseStruct::String("Rent"), BaseStruct::Currency(), 1, BaseStruct::String("1 2345.00")});
    session.ledgersLoaded = true;
    for (const auto& row : session.rows) {
        if (row.type == Item::Income && row.subRow == 0) {
            session.Match(BaseStruct::String("Sales"), row);
            session.Match(BaseStruct::String("Rent"), row);
        }
    }
    const auto month = static_cast<size_t>(root.GetCompany(0, 0, 0).GetYear(0).CalendarMonth(2));
    EditResult result = doc.Apply(ImportMonth(session, 2));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messages,
              (std::vector<Message>{{"Error",
                                     "The amount of ledger \"Rent\" cannot be read: \"1 2345.00\"\n"
                                     "Nothing was imported. Correct the export, or ignore the "
                                     "ledger."}}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(
        root.GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0).actual[month],
        0);
    EXPECT_TRUE(root.GetCompany(0, -1, 0).importFile.empty());

    // Ignored, the ledger no longer stops the import.
    session.Ignore(BaseStruct::String("Rent"));
    result = doc.Apply(ImportMonth(session, 2));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(
        root.GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0).actual[month],
        100'000);
}

}  // namespace
