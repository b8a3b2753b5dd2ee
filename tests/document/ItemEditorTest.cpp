/*
 * Drives the row editor of a financial forecast without a user interface: each test builds a
 * document, opens an editor state at an address, changes it through its methods and compares the
 * stored rows or the editor's texts with worked figures. An edit stays in the editor until Save,
 * until a call that saves on its way, such as StepTo or SwitchActuals, or until CopyToScenarios,
 * which writes at once. Amounts and rates are stored as whole hundredths, so "12" becomes 1'200.
 * The fixture owns the document, and its helpers reach into the live forecast, so a document has
 * to exist before they are called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../calc/ValueComparison.h"
#include "document/Document.h"
#include "document/ItemEditor.h"
#include "document/NumberText.h"
#include "model/NewForecast.h"
#include "model/PERT.h"

namespace {

using namespace Doc;
using Database::CPERT;
using Database::CYear;
using Database::Edition;
using Database::EntityAddress;
using Item::CBank;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;

// Calendar months; the years run from April (start month 3).
constexpr int kApril = 3;
// The rows' arrays are indexed by these calendar numbers, while the editor counts its boxes from
// the first month of the year. In a year from April, box 1 is index 4 (May), and box 9 wraps round
// to (3 + 9) % 12 = 0, January.
constexpr int kMay = 4;
constexpr int kJune = 5;

// A forecast (New Zealand GST, or two tax types for British Columbia) in two years from April
// 2010, two scenarios, two companies (and two views in the Advanced edition): Sales and Catering
// (Income, 1,500.00 and 500.00 a month), Cleaning (Direct Cost, 500.00; actual 400.00 in May of
// the first year), Rent (Expense, 1,000.00), Fit-out loan, Term deposit.
std::unique_ptr<CPERT> Forecast(Edition edition, int region = Database::NewZealand) {
    // The function returns a value, so the checks below are EXPECT_: an ASSERT_ macro leaves its
    // function with a plain return and would not compile here.
    auto root = std::make_unique<CPERT>();
    EXPECT_EQ(Database::NewForecast(*root, region, edition, {2010, 5, 1}), 0);
    EXPECT_EQ(root->AddYear(2012, 3, 12, 1), 0);
    EXPECT_EQ(root->AddItem("Sales", Item::Income), 0);
    EXPECT_EQ(root->AddItem("Catering", Item::Income), 0);
    EXPECT_EQ(root->AddItem("Cleaning", Item::DirectCost), 0);
    EXPECT_EQ(root->AddItem("Rent", Item::Expense), 0);
    EXPECT_EQ(root->AddItem("Fit-out loan", Item::Loan), 0);
    EXPECT_EQ(root->AddItem("Term deposit", Item::Investment), 0);
    EXPECT_EQ(root->AddScenario("Slow winter", 1, 1), 0);
    EXPECT_EQ(root->AddCompany("Kiosk", 1.0, 1), 0);
    if (edition == Edition::Advanced) {
        EXPECT_EQ(root->AddView("Review", 0), 0);
    }
    // The figures are filled last, when the years, scenarios, companies and views exist, so the
    // test amounts do not depend on what the Add calls copy. Scenario index -1, which some tests
    // read, is not filled here.
    for (int v = 0; v < root->GetViewCount(); ++v) {
        for (int s = 0; s < 2; ++s) {
            for (int k = 0; k < 2; ++k) {
                for (int y = 0; y < 2; ++y) {
                    CYear& year = *root->FindYear(v, s, k, y);
                    // Hundredths again: 150'000 is 1,500.00. With Catering's 500.00 the income of
                    // a month is 2,000.00, the base of the percentage tests.
                    year.GetItemAs<CItem>(Item::Income, 0).expected.fill(150'000);
                    year.GetItemAs<CItem>(Item::Income, 1).expected.fill(50'000);
                    year.GetItemAs<CItem>(Item::DirectCost, 0).expected.fill(50'000);
                    year.GetItemAs<CItem>(Item::Expense, 0).expected.fill(100'000);
                    // May of the first year is the one month given an actual figure. Tests of the
                    // second year use it as a base that is not zero, and the other months as zero
                    // bases.
                    if (y == 0) year.GetItemAs<CItem>(Item::DirectCost, 0).actual[kMay] = 40'000;
                }
            }
        }
    }
    return root;
}

// The view is fixed at 0. Mind the argument order: the fifth argument here is the company, whereas
// in Row the fifth is the view and the company comes sixth.
EntityAddress At(int type, int item, int year = 0, int scenario = 0, int company = 0) {
    return EntityAddress(0, scenario, company, year, type, item);
}

// Holds one document for each test. Open, or a direct assignment to doc_, must come before Root,
// Row or Editor, because doc_ starts out null and they dereference it.
class ItemEditorTest : public testing::Test {
  protected:
    // Opening again replaces the document, so references from Row and editors made earlier must
    // not be used afterwards. The callback is attached after Replace, which keeps the loading
    // itself out of modifications_. The counter is not reset by a second Open.
    void Open(Edition edition, int region = Database::NewZealand) {
        doc_ = std::make_unique<Document>(edition, std::string());
        doc_->Replace(Forecast(edition, region));
        doc_->onModified = [this] { ++modifications_; };
    }
    CPERT& Root() { return doc_->Root(); }
    template <class T = CItem>
    T& Row(int type, int item, int year = 0, int scenario = 0, int view = 0, int company = 0) {
        // Returns a reference into the live forecast, so a test can both prepare and check a row
        // with it. The pointer from FindYear is not checked: the address has to exist, and T has
        // to be the class that holds rows of that type.
        return Root().FindYear(view, scenario, company, year)->GetItemAs<T>(type, item);
    }
    // Builds a fresh editor each time. Figures a test prepares through Row are therefore written
    // before this call, so that the editor loads them.
    ItemEditorState Editor(const EntityAddress& at) { return ItemEditorState(*doc_, at); }

    std::unique_ptr<Document> doc_;
    int modifications_ = 0;
};

// ---- what the editor shows ----

TEST(ItemEditorTables, ColumnsByEditionTypeAndMode) {
    // The labels are given in column order, since the position of a column is the second argument
    // of Text and SetText in the other tests.
    struct Case {
        Edition edition;
        int type;
        bool actual;
        std::vector<std::string> labels;
    };
    const Edition std_ = Edition::Standard;
    const Edition adv = Edition::Advanced;
    // Actual mode shows amounts of interest where Expected mode shows rates. In the Advanced
    // edition the bank goes from five columns to four, so column 3 is the overdraft rate in one
    // mode and the adjustment in the other: a column number means something only together with
    // edition, type and mode.
    const std::vector<Case> cases = {
        {std_, Item::Income, false, {"Value"}},
        {std_, Item::CapitalPayment, false, {"Value"}},
        {std_, Item::Tax, false, {"Adjustment ($)"}},
        {std_,
         Item::BankAC,
         false,
         {"OD Limit ($)", "Interest Rate (%)", "OD Rate (%)", "Adjustment ($)"}},
        {std_,
         Item::Loan,
         false,
         {"Advance ($)", "Interest Rate (%)", "Payments ($)", "Adjustment ($)"}},
        {Edition::Basic,
         Item::Investment,
         false,
         {"Advance ($)", "Interest Rate (%)", "Payments ($)", "Adjustment ($)"}},
        {adv, Item::OtherIncome, false, {"Value"}},
        {adv, Item::OtherIncome, true, {"Value"}},
        {adv, Item::Tax, true, {"Adjustment ($)"}},
        {adv,
         Item::BankAC,
         false,
         {"Cr Interest Rate (%)", "Dr Interest Rate (%)", "OD Limit ($)", "OD Interest Rate (%)",
          "Adjustment ($)"}},
        {adv,
         Item::BankAC,
         true,
         {"Cr Interest ($)", "Dr Interest ($)", "OD Limit ($)", "Adjustment ($)"}},
        {adv,
         Item::Loan,
         false,
         {"Advance ($)", "Interest Rate (%)", "Payments ($)", "Adjustment ($)"}},
        {adv,
         Item::Investment,
         true,
         {"Advance ($)", "Interest ($)", "Payments ($)", "Adjustment ($)"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> labels;
        // Gathering the labels first lets one comparison check their number, order and text
        // together.
        for (const auto& column : ColumnsFor(c.edition, c.type, c.actual))
            labels.push_back(column.label);
        EXPECT_EQ(labels, c.labels) << "edition " << static_cast<int>(c.edition) << " type "
                                    << c.type << (c.actual ? " Actual" : " Expected");
    }
}

// Covers the mapping between the entries of the type box and the row types. The two numberings
// differ between editions, because Other Income takes up an entry in the Advanced box and moves
// the capital types behind it down by one.
TEST(ItemEditorTables, TypeBoxSkipsOtherIncomeOutsideTheAdvancedEdition) {
    const std::vector<std::string> simple = {"Income",          "Direct Cost",
                                             "Expense",         "Capital Receipt",
                                             "Capital Expense", "Capital Payment"};
    EXPECT_EQ(TypeChoicesFor(Edition::Standard, Item::Expense), simple);
    // The six entries above plus Other Income.
    EXPECT_EQ(TypeChoicesFor(Edition::Advanced, Item::Expense).size(), 7u);
    // A loan or a bank row is offered nothing but its own type, so the box cannot turn it into
    // another kind of row.
    EXPECT_EQ(TypeChoicesFor(Edition::Basic, Item::Loan), std::vector<std::string>{"Loan"});
    EXPECT_EQ(TypeChoicesFor(Edition::Advanced, Item::BankAC),
              std::vector<std::string>{"Bank A/C"});
    struct Case {
        Edition edition;
        int type;
        int choice;
    };
    // Capital Payment shows the shift: entry 5 in the Standard box, entry 6 in the Advanced one,
    // where Other Income is entry 3.
    const std::vector<Case> cases = {
        {Edition::Basic, Item::Income, 0},
        {Edition::Basic, Item::Expense, 2},
        {Edition::Standard, Item::CapitalReceipt, 3},
        {Edition::Standard, Item::CapitalPayment, 5},
        {Edition::Advanced, Item::OtherIncome, 3},
        {Edition::Advanced, Item::CapitalPayment, 6},
        {Edition::Advanced, Item::Loan, 0},
    };
    // Both directions are checked. TypeOfChoice needs the row's present type as well as the entry,
    // because entry 0 is Income for an ordinary row but Loan for a loan.
    for (const auto& c : cases) {
        EXPECT_EQ(TypeChoiceOf(c.edition, c.type), c.choice) << c.type;
        EXPECT_EQ(TypeOfChoice(c.edition, c.type, c.choice), c.type) << c.type;
    }
    // The Standard order leaves out type number 3. For the Advanced edition the length is checked,
    // not the order itself.
    EXPECT_EQ(SteppingOrder(Edition::Standard), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(SteppingOrder(Edition::Advanced).size(), 11u);
}

TEST_F(ItemEditorTest, AShortFirstYearShowsItsMonthsInFiscalOrder) {
    auto root = std::make_unique<CPERT>();
    ASSERT_EQ(Database::NewForecast(*root, Database::NewZealand, Edition::Standard, {2010, 5, 1}),
              0);
    ASSERT_EQ(root->AddItem("Sales", Item::Income), 0);
    // A 9-month year from July.
    for (auto* company : root->CollectCompanies()) {
        // The year is shortened in each company before the document takes the forecast over. From
        // start month 6 (July), nine months end at (6 + 8) % 12 = 2, March, so the labels cross
        // the end of the calendar year.
        company->GetYear(0).startMonth = 6;
        company->GetYear(0).months = 9;
    }
    // Set up by hand, because Open would load the standard forecast with its full years.
    doc_ = std::make_unique<Document>(Edition::Standard, std::string());
    doc_->Replace(std::move(root));
    ItemEditorState editor = Editor(At(Item::Income, 0));
    ASSERT_EQ(editor.MonthCount(), 9);
    std::vector<std::string> labels;
    for (int k = 0; k < editor.MonthCount(); ++k)
        labels.push_back(editor.MonthLabel(k));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"July", "August", "September", "October", "November",
                                        "December", "January", "February", "March"}));
    // Boxes beyond the year take nothing.
    editor.SetText(10, 0, "5");
    EXPECT_EQ(editor.Text(10, 0), "");
}

TEST_F(ItemEditorTest, LoadsEveryControlOfAnOrdinaryRow) {
    Open(Edition::Advanced);
    Row(Item::Expense, 0).SetHidden(true);
    // A tax slot belongs to one tax type and holds the index of a code: in E, S, N, Z the 1 stands
    // for S. The Advanced box puts "Blank" in front, so the same code is entry 1 + 1 = 2 below.
    Row(Item::Expense, 0).taxSlots[0] = 1;
    ItemEditorState editor = Editor(At(Item::Expense, 0));
    EXPECT_EQ(editor.Name(), "Rent");
    EXPECT_EQ(editor.TypeChoice(), 2);
    ASSERT_EQ(editor.HideBoxes().size(), 1u);
    EXPECT_EQ(editor.HideBoxes()[0].label, "&Hide");
    EXPECT_TRUE(editor.HideBoxes()[0].checked);
    // A hidden row's value column is disabled in the Advanced editor.
    EXPECT_FALSE(editor.Columns()[0].enabled);
    EXPECT_EQ(editor.TaxTypes(), std::vector<std::string>{"GST"});
    EXPECT_EQ(editor.TaxCodes(), (std::vector<std::string>{"Blank", "E", "S", "N", "Z"}));
    EXPECT_EQ(editor.TaxCode(), 2);  // "S"
    EXPECT_FALSE(editor.ShowsOpening());
    EXPECT_EQ(editor.MonthLabel(0), "April");
    EXPECT_EQ(editor.Text(0, 0), "1,000.00");
    // Loading must not count as a change, or an editor that was merely opened would write on its
    // next save or step.
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(editor.ScenarioName(), "Scenario 1");
    // A year is named after the calendar year in which it ends: April 2010 to March 2011 is
    // "2011".
    EXPECT_EQ(editor.YearName(), "2011");
}

TEST_F(ItemEditorTest, HideBoxesAndTaxCodesPerEdition) {
    Open(Edition::Standard);
    Row(Item::Expense, 0).taxSlots[0] = 1;
    // The Standard tax box lists the codes without "Blank".
    ItemEditorState rent = Editor(At(Item::Expense, 0));
    EXPECT_EQ(rent.TaxCodes(), (std::vector<std::string>{"E", "S", "N", "Z"}));
    // Without the "Blank" entry, entry and stored index are the same number here.
    EXPECT_EQ(rent.TaxCode(), 1);
    // In the Standard edition a loan can be hidden, but bank and tax rows have no hide box at all.
    // The Advanced edition, further down, gives the bank three boxes and the tax row one.
    EXPECT_EQ(Editor(At(Item::BankAC, 0)).HideBoxes().size(), 0u);
    EXPECT_EQ(Editor(At(Item::Tax, 0)).HideBoxes().size(), 0u);
    EXPECT_FALSE(Editor(At(Item::Tax, 0)).NameEditable());
    EXPECT_EQ(Editor(At(Item::Loan, 0)).HideBoxes().size(), 1u);

    // This destroys the first document, so the editor called rent above must not be used from here
    // on.
    Open(Edition::Advanced, Database::CanadaWest);
    ItemEditorState bank = Editor(At(Item::BankAC, 0));
    ASSERT_EQ(bank.HideBoxes().size(), 3u);
    EXPECT_EQ(bank.HideBoxes()[0].label, "Hide &CR Interest");
    EXPECT_EQ(bank.HideBoxes()[1].label, "Hide &OD Interest");
    EXPECT_EQ(bank.HideBoxes()[2].label, "Hide OD &Limit");
    EXPECT_EQ(Editor(At(Item::Tax, 0)).HideBoxes().size(), 1u);
    // Two tax types: the list and a code box for the chosen one.
    ItemEditorState rent2 = Editor(At(Item::Expense, 0));
    ASSERT_EQ(rent2.TaxTypes().size(), 2u);
    // The code box shows the code of the chosen tax type. Rent has none for the second type, which
    // the Advanced box shows as entry 0, "Blank".
    rent2.SelectTaxType(1);
    EXPECT_EQ(rent2.TaxCodes().front(), "Blank");
    EXPECT_EQ(rent2.TaxCode(), 0);
}

// Ticking a hide box takes effect on the columns at once, before any save. The number of a box is
// not that of a column: box 0 disables column 0, while box 1 disables columns 1 and 3.
TEST_F(ItemEditorTest, TheBankHideBoxesDisableTheirColumns) {
    Open(Edition::Advanced);
    ItemEditorState bank = Editor(At(Item::BankAC, 0));
    bank.SetHidden(0, true);  // credit interest
    std::vector<bool> enabled;
    for (const auto& column : bank.Columns())
        enabled.push_back(column.enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, true, true}));
    bank.SetHidden(0, false);
    bank.SetHidden(1, true);  // overdraft interest: the debit and overdraft interest rates
    enabled.clear();
    for (const auto& column : bank.Columns())
        enabled.push_back(column.enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_TRUE(bank.Modified());
}

// ---- save ----

TEST_F(ItemEditorTest, SaveStoresRoundedHundredthsAndMarksTheDocumentModified) {
    Open(Edition::Standard);
    ItemEditorState editor = Editor(At(Item::Expense, 0));
    // The text is rounded to two decimals before it goes into the box: 1,234.567 becomes 1,234.57.
    // What is stored is then exactly what the box shows, 123'457.
    editor.SetText(1, 0, FormatNumberText("1,234.567"));
    EXPECT_EQ(editor.Text(1, 0), "1,234.57");
    // The blanks around the name are cut off by the save, but the one inside it stays.
    editor.SetName("  Shop rent  ");
    const EditResult result = editor.Save();
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(Row(Item::Expense, 0).expected[kMay], 123'457);
    EXPECT_EQ(Row(Item::Expense, 0).GetName(), "Shop rent");
    // Renamed in every copy, values only in the scenario shown.
    EXPECT_EQ(Row(Item::Expense, 0, 1, 1).GetName(), "Shop rent");
    EXPECT_EQ(Row(Item::Expense, 0, 0, 1).expected[kMay], 100'000);
    EXPECT_TRUE(doc_->IsModified());
    // A new name and a new figure in one save give a single notification.
    EXPECT_EQ(modifications_, 1);
    // Recalculated: the total follows.
    EXPECT_EQ(doc_->Calculated()
                  .FindYear(0, 0, 0, 0)
                  ->GetItemAs<CItem>(Item::Total, Item::TotalExpenses)
                  .expected[kMay],
              123'457);
    EXPECT_FALSE(editor.Modified());
}

// A save is all or nothing: one box that cannot be read as a number blocks the name and the valid
// figures typed along with it, and the editor keeps the edits.
TEST_F(ItemEditorTest, ABoxThatHoldsNoNumberStopsTheSaveAndWritesNothing) {
    Open(Edition::Advanced);
    for (const auto& [month, text, opening] : std::vector<std::tuple<int, std::string, bool>>{
             {3, "12..5", false}, {0, "", false}, {0, "abc", true}}) {
        // The case with a bad opening figure needs a row that shows an opening box. Rent has none,
        // so that case uses the loan.
        ItemEditorState editor = Editor(At(month == 0 && opening ? Item::Loan : Item::Expense, 0));
        editor.SetName("Changed");
        // A valid figure goes in beside the bad one, to show that it is not stored either. In the
        // second case the empty text then replaces it in the same box.
        editor.SetText(0, 0, "77");
        if (opening) {
            editor.SetOpeningText(text);
        } else {
            editor.SetText(month, 0, text);
        }
        const EditResult result = editor.Save();
        EXPECT_FALSE(result.ok) << text;
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0].text, "Please enter a number.");
        EXPECT_TRUE(editor.Modified());
    }
    // The first two cases edited Rent, so its old name and figure must still be there. The counter
    // and the flag below cover the loan case as well.
    EXPECT_EQ(Row(Item::Expense, 0).GetName(), "Rent");
    EXPECT_EQ(Row(Item::Expense, 0).expected[kApril], 100'000);
    EXPECT_EQ(modifications_, 0);
    EXPECT_FALSE(doc_->IsModified());
}

// Expected figures belong to one scenario and are written to it in both views. Actual figures
// describe what happened, so a save puts them into each scenario of the company, the one with
// index -1 included.
TEST_F(ItemEditorTest, AdvancedExpectedWritesTheScenarioInEveryViewAndActualEveryScenario) {
    Open(Edition::Advanced);
    ItemEditorState editor = Editor(At(Item::DirectCost, 0, 0, 1));
    editor.SetText(0, 0, "10");
    ASSERT_TRUE(editor.Save().ok);
    for (int view = 0; view < 2; ++view) {
        EXPECT_EQ(Row(Item::DirectCost, 0, 0, 1, view).expected[kApril], 1'000) << view;
        EXPECT_EQ(Row(Item::DirectCost, 0, 0, 0, view).expected[kApril], 50'000) << view;
    }
    // The same editor carries on in the other mode at the same address, so the figure typed next
    // is an actual one.
    ASSERT_TRUE(editor.SwitchActuals().ok);
    EXPECT_TRUE(editor.EditingActuals());
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare pointers.
    EXPECT_STREQ(editor.SwitchCaption(), "Edit Expected");
    EXPECT_FALSE(editor.ShowsScenarioControls());
    EXPECT_FALSE(editor.ShowsPreviousYearCopies());
    EXPECT_EQ(editor.Text(1, 0), "400.00");
    editor.SetText(1, 0, "420");
    ASSERT_TRUE(editor.Save().ok);
    for (int view = 0; view < 2; ++view) {
        for (int scenario = -1; scenario < 2; ++scenario)
            EXPECT_EQ(Row(Item::DirectCost, 0, 0, scenario, view).actual[kMay], 42'000)
                << view << " " << scenario;
    }
    // The other company keeps its figures.
    EXPECT_EQ(Row(Item::DirectCost, 0, 0, 0, 0, 1).actual[kMay], 40'000);
}

TEST_F(ItemEditorTest, BankAndLoanColumnsWriteTheirFields) {
    Open(Edition::Advanced);
    ItemEditorState bank = Editor(At(Item::BankAC, 0));
    ASSERT_TRUE(bank.ShowsOpening());
    bank.SetOpeningText("2,500");
    // One text for each column, from left to right. The labels and field names do not match word
    // for word: column 1, "Dr Interest Rate (%)", goes to expectedOverdraftRate and column 3, "OD
    // Interest Rate (%)", to expectedExcessRate. Rates are hundredths of a percent, so 9.25 is
    // stored as 925.
    const std::vector<std::string> texts = {"1.5", "9.25", "3,000", "18", "-40"};
    for (int c = 0; c < 5; ++c)
        bank.SetText(2, c, texts[static_cast<size_t>(c)]);
    bank.SetHidden(2, true);
    ASSERT_TRUE(bank.Save().ok);
    // This reference is read again after the second save, so it relies on a save writing into the
    // existing row object and not putting a new one in its place.
    const auto& b = Row<CBank>(Item::BankAC, 0);
    EXPECT_EQ(b.openingExpected, 250'000);
    EXPECT_EQ(b.expectedCreditRate[kJune], 150);
    EXPECT_EQ(b.expectedOverdraftRate[kJune], 925);
    EXPECT_EQ(b.expectedOverdraftLimit[kJune], 300'000);
    EXPECT_EQ(b.expectedExcessRate[kJune], 1'800);
    EXPECT_EQ(b.expectedAdjustments[kJune], -4'000);
    EXPECT_TRUE(b.hideOverdraftLimit);
    EXPECT_TRUE(Row<CBank>(Item::BankAC, 0, 0, 0, 1).hideOverdraftLimit);

    ASSERT_TRUE(bank.SwitchActuals().ok);
    // The opening balance has an actual figure of its own; the last check on the bank makes sure
    // the expected one is still 2,500.00.
    bank.SetOpeningText("100");
    // Actual mode has four bank columns, so column 3 is now the adjustment. The texts 1 to 4 are
    // stored as 100 to 400, which would reveal two swapped columns.
    for (int c = 0; c < 4; ++c)
        bank.SetText(0, c, std::to_string(c + 1));
    ASSERT_TRUE(bank.Save().ok);
    EXPECT_EQ(b.openingActual, 10'000);
    EXPECT_EQ(b.actualCreditInterest[kApril], 100);
    EXPECT_EQ(b.actualOverdraftInterest[kApril], 200);
    EXPECT_EQ(b.actualOverdraftLimit[kApril], 300);
    EXPECT_EQ(b.actualAdjustments[kApril], 400);
    EXPECT_EQ(b.openingExpected, 250'000);

    ItemEditorState loan = Editor(At(Item::Loan, 0, 1));
    EXPECT_FALSE(loan.ShowsOpening());  // carried forward after the first year
    // Enters 10, 20, 30 and 40 in the loan's four columns. The 20 is a rate, and it too is stored
    // in hundredths, as 2'000.
    for (int c = 0; c < 4; ++c)
        loan.SetText(0, c, std::to_string(10 * (c + 1)));
    ASSERT_TRUE(loan.Save().ok);
    const auto& l = Row<CLoan>(Item::Loan, 0, 1);
    EXPECT_EQ(l.expectedAdvances[kApril], 1'000);
    EXPECT_EQ(l.expectedRate[kApril], 2'000);
    EXPECT_EQ(l.expectedPayments[kApril], 3'000);
    EXPECT_EQ(l.expectedAdjustments[kApril], 4'000);
}

// The flags that choose between calculated and actual tax appear in Actual mode only. Like actual
// figures they are stored in each scenario of the company.
TEST_F(ItemEditorTest, TheTaxRowsActualFlagsAndAdjustments) {
    Open(Edition::Advanced);
    ItemEditorState tax = Editor(At(Item::Tax, 0));
    EXPECT_FALSE(tax.HasActualFlags());
    tax.SetText(0, 0, "12");
    // Switching saves what is pending first: the 12 typed above is in the row as 1'200 although
    // Save has not been called.
    ASSERT_TRUE(tax.SwitchActuals().ok);
    EXPECT_EQ(Row<CTaxSum>(Item::Tax, 0).expectedAdjustments[kApril], 1'200);
    ASSERT_TRUE(tax.HasActualFlags());
    tax.SetActualFlag(2, true);
    tax.SetText(2, 0, "-7");
    ASSERT_TRUE(tax.Save().ok);
    for (int scenario = -1; scenario < 2; ++scenario) {
        const auto& row = Row<CTaxSum>(Item::Tax, 0, 0, scenario);
        EXPECT_TRUE(row.useActualTax[kJune]) << scenario;
        EXPECT_EQ(row.actualAdjustments[kJune], -700) << scenario;
    }
    EXPECT_TRUE(tax.ActualFlag(2));
}

// A save of figures and tax codes is recalculated from its change alone, with the values of a
// whole calculation; a save that hides a column or the row is calculated wholly.
TEST(ItemEditorIncremental, SavesAreRecalculatedFromTheirChangeAsAWholePassWould) {
    // Both documents receive the same edits. One calculates on demand through Calculated and may
    // limit itself to the change, the other is calculated through Calculate, and the two results
    // must agree.
    Document incremental(Edition::Advanced, {});
    Document whole(Edition::Advanced, {});
    incremental.Replace(Forecast(Edition::Advanced, Database::CanadaWest));
    whole.Replace(Forecast(Edition::Advanced, Database::CanadaWest));
    // The first calculation is done before the loop, so that the counters read there show the work
    // of one step and not that of loading.
    incremental.Calculated();
    whole.Calculated();
    // Within this test the name hides the Step that the stepping tests use. fill runs once for
    // each document, so it must work on nothing but the editor it is given; marked tells whether
    // the change can be recalculated on its own.
    struct Step {
        const char* name;
        EntityAddress at;
        std::function<void(ItemEditorState&)> fill;
        bool marked;
    };
    const std::vector<Step> steps = {
        {"expected figures of the second scenario", At(Item::Expense, 0, 0, 1),
         [](ItemEditorState& e) { e.SetText(3, 0, "2,500"); }, true},
        {"actual figures of every scenario", At(Item::Income, 1, 1, 0, 1),
         [](ItemEditorState& e) {
             // A failing ASSERT_ leaves the lambda, not the test, so the save after it would still
             // run.
             ASSERT_TRUE(e.SwitchActuals().ok);
             e.SetText(5, 0, "-75.5");
         },
         true},
        {"bank opening and rates", At(Item::BankAC, 0),
         [](ItemEditorState& e) {
             e.SetOpeningText("-12,000");
             e.SetText(1, 1, "14");
         },
         true},
        {"a loan after the first year", At(Item::Loan, 0, 1),
         [](ItemEditorState& e) { e.SetText(2, 2, "400"); }, true},
        {"a tax code", At(Item::Expense, 0, 1, 0, 1),
         [](ItemEditorState& e) {
             e.SelectTaxType(1);
             e.SetTaxCode(2);
         },
         true},
        {"a hidden column of the bank", At(Item::BankAC, 0),
         [](ItemEditorState& e) { e.SetHidden(1, true); }, false},
    };
    // The steps build on each other: neither document is reset, so a difference that one step
    // leaves behind would show up in the later ones too.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The editor reads calculated values again after its save.
        const int wholeBefore = incremental.WholeCalculations();
        const int incrementalBefore = incremental.IncrementalCalculations();
        for (Document* document : {&incremental, &whole}) {
            ItemEditorState editor(*document, step.at);
            step.fill(editor);
            ASSERT_TRUE(editor.Save().ok);
        }
        incremental.Calculated();
        // Exactly one calculation of the expected kind has to take place. Equal figures alone
        // would not show that the shorter way was really used.
        EXPECT_EQ(incremental.IncrementalCalculations(), incrementalBefore + (step.marked ? 1 : 0));
        EXPECT_EQ(incremental.WholeCalculations(), wholeBefore + (step.marked ? 0 : 1));
        whole.Calculate();
        EXPECT_EQ(calctest::FirstDifference(incremental.Root(), whole.Root()), "");
    }
}

// Tax codes spread further than figures: the editor stands on the second scenario of the first
// year, yet the code also reaches the other scenarios, both views and the second year. Just the
// company is kept apart.
TEST_F(ItemEditorTest, TaxCodesAreStoredForTheCompanyInEveryScenarioOfEveryView) {
    Open(Edition::Advanced, Database::CanadaWest);
    ItemEditorState rent = Editor(At(Item::Expense, 0, 0, 1));
    rent.SelectTaxType(1);
    rent.SetTaxCode(2);  // the second code of the second tax type
    ASSERT_TRUE(rent.Save().ok);
    for (int view = 0; view < 2; ++view) {
        for (int scenario = -1; scenario < 2; ++scenario) {
            for (int year = 0; year < 2; ++year) {
                // Entry 2 of the box, less one for "Blank", is code index 1, in the slot of the
                // second tax type.
                EXPECT_EQ(Row(Item::Expense, 0, year, scenario, view).taxSlots[1], 1)
                    << view << scenario;
            }
        }
    }
    // The other company is not touched.
    EXPECT_EQ(Row(Item::Expense, 0, 0, 0, 0, 1).taxSlots[1], -1);
}

TEST_F(ItemEditorTest, RetypingMovesTheRowToTheEndOfItsNewTypeAndTheEditorFollows) {
    Open(Edition::Standard);
    // With Rent and Wages already there, the row that changes type has to arrive at index 2. A
    // single Expense row would make this a weaker test of "at the end".
    ASSERT_EQ(Root().AddItem("Wages", Item::Expense), 0);
    ItemEditorState editor = Editor(At(Item::Income, 0));
    editor.SetTypeChoice(2);  // Expense
    const EditResult result = editor.Save();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(editor.Position().type, Item::Expense);
    EXPECT_EQ(editor.Position().item, 2);
    EXPECT_EQ(editor.Name(), "Sales");
    EXPECT_EQ(editor.TypeChoice(), 2);
    // The result names the row's new place, so that the caller can move its own selection there;
    // the address it was opened with now belongs to another row, Catering.
    ASSERT_TRUE(result.select);
    EXPECT_EQ(result.select->type, Item::Expense);
    EXPECT_EQ(result.select->item, 2);
    const auto& moved = Row(Item::Expense, 2);
    EXPECT_EQ(moved.GetName(), "Sales");
    EXPECT_EQ(moved.expected[kApril], -150'000);  // crossed from receipts to payments
    EXPECT_EQ(Root().GetItemCount(Item::Income), 1);

    // Standard: Capital Receipt is entry 3.
    ItemEditorState cleaning = Editor(At(Item::DirectCost, 0));
    cleaning.SetTypeChoice(3);
    ASSERT_TRUE(cleaning.Save().ok);
    EXPECT_EQ(cleaning.Position().type, Item::CapitalReceipt);
}

// A save with nothing to write succeeds. The two fields of the result keep "went well" and "wrote
// something" apart.
TEST_F(ItemEditorTest, SavingWithoutChangesWritesNothing) {
    Open(Edition::Advanced);
    ItemEditorState editor = Editor(At(Item::Expense, 0));
    const EditResult result = editor.Save();
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.changed);
    EXPECT_FALSE(doc_->IsModified());
}

// ---- entry modes ----

TEST_F(ItemEditorTest, ThePercentBoxConvertsWithTheZeroBaseFallback) {
    Open(Edition::Standard);
    ItemEditorState editor = Editor(At(Item::DirectCost, 0));
    ASSERT_TRUE(editor.HasModes());
    EXPECT_FALSE(Editor(At(Item::Income, 0)).HasModes());
    // Income of the month: 1,500 + 500 = 2,000.
    ASSERT_FALSE(editor.ChangeMode(0, 1));
    EXPECT_EQ(editor.Text(0, 0), "25.00");
    EXPECT_EQ(editor.Mode(0), 1);
    // The Standard edition marks the document modified at once.
    EXPECT_TRUE(doc_->IsModified());
    ASSERT_FALSE(editor.ChangeMode(0, 0));
    EXPECT_EQ(editor.Text(0, 0), "500.00");

    // With no income the percentage cannot be worked out: the percentage last shown (the row's
    // own) stands, and unticking brings the amount back.
    for (int item = 0; item < 2; ++item)
        Row(Item::Income, item).expected[kMay] = 0;
    // The rows were written directly, past any save, so the test itself reports the change to the
    // document before the next editor is opened.
    doc_->SetModifiedFlag(true);
    ItemEditorState zero = Editor(At(Item::DirectCost, 0));
    ASSERT_FALSE(zero.ChangeMode(1, 1));
    // Dividing by an income of zero is avoided: the box falls back on the percentage kept with the
    // row, 0.00, and the amount of 500.00 is remembered for the way back.
    EXPECT_EQ(zero.Text(1, 0), "0.00");
    ASSERT_FALSE(zero.ChangeMode(1, 0));
    EXPECT_EQ(zero.Text(1, 0), "500.00");
    // Not a number: nothing changes.
    zero.SetText(2, 0, "x");
    const auto message = zero.ChangeMode(2, 1);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, "Please enter a number.");
    EXPECT_EQ(zero.Mode(2), 0);

    // Saved: the percentage and the mode.
    editor.SetText(3, 0, "500");
    ASSERT_FALSE(editor.ChangeMode(3, 1));
    ASSERT_TRUE(editor.Save().ok);
    EXPECT_EQ(Row(Item::DirectCost, 0).mode[kApril + 3], 1);
    EXPECT_EQ(Row(Item::DirectCost, 0).percent[kApril + 3], 2'500);
    EXPECT_EQ(Row(Item::DirectCost, 0).mode[kApril], 0);
}

// Mode 2 is a percentage of the same month's expected figure a year earlier, mode 3 of its actual
// one, so both need a previous year. An Income row is not offered mode 1, since that would make it
// a share of a total it is part of.
TEST_F(ItemEditorTest, AdvancedModesFollowTheRowAndThePreviousYear) {
    Open(Edition::Advanced);
    ItemEditorState first = Editor(At(Item::DirectCost, 0));
    EXPECT_TRUE(first.OffersMode(0, 1));
    EXPECT_FALSE(first.OffersMode(0, 2));  // no previous year
    ItemEditorState income = Editor(At(Item::Income, 0, 1));
    EXPECT_FALSE(income.OffersMode(0, 1));
    EXPECT_TRUE(income.OffersMode(0, 3));
    ItemEditorState second = Editor(At(Item::DirectCost, 0, 1));
    // 400.00 in May is 100 % of last May's actual 400.00.
    second.SetText(1, 0, "400");
    ASSERT_FALSE(second.ChangeMode(1, 3));
    EXPECT_EQ(second.Text(1, 0), "100.00");
    // The change from mode 3 to mode 2 starts from the amount, not from the 100.00 on show: 400 /
    // 500, last May's expected figure, is 80.00.
    ASSERT_FALSE(second.ChangeMode(1, 2));
    EXPECT_EQ(second.Text(1, 0), "80.00");
    // Back to the amount: exactly what was typed.
    ASSERT_FALSE(second.ChangeMode(1, 0));
    EXPECT_EQ(second.Text(1, 0), "400.00");
    // No actual last April: the %A base is zero, the number last shown in %A returns.
    ASSERT_FALSE(second.ChangeMode(0, 3));
    EXPECT_EQ(second.Text(0, 0), "0.00");
    // Actual mode has no modes.
    ASSERT_TRUE(second.SwitchActuals().ok);
    EXPECT_FALSE(second.HasModes());
}

// ---- copies ----

TEST_F(ItemEditorTest, CopyDownCopiesTheValueAndTheModeToTheLaterMonths) {
    Open(Edition::Standard);
    ItemEditorState editor = Editor(At(Item::DirectCost, 0));
    // Copying down starts from the focused box, so without one it is not offered.
    EXPECT_FALSE(editor.CanCopyDown());
    // 40.00 of an income of 2,000.00 is 2.00 %, stored as 200. The later months take over the
    // percentage and its mode, not the amount, and lose the 500.00 they held.
    editor.SetText(9, 0, "40");
    ASSERT_FALSE(editor.ChangeMode(9, 1));
    editor.SetFocusedCell(GridCell{9, 0});
    ASSERT_TRUE(editor.CanCopyDown());
    editor.CopyDown();
    for (int k = 9; k < 12; ++k) {
        EXPECT_EQ(editor.Text(k, 0), editor.Text(9, 0)) << k;
        EXPECT_EQ(editor.Mode(k), 1) << k;
    }
    EXPECT_EQ(editor.Text(8, 0), "500.00");
    EXPECT_EQ(editor.Mode(8), 0);
    // Nothing is written until Save.
    EXPECT_EQ(Row(Item::DirectCost, 0).mode[0], 0);
    ASSERT_TRUE(editor.Save().ok);
    EXPECT_EQ(Row(Item::DirectCost, 0).mode[2], 1);  // March, the last month
    EXPECT_EQ(Row(Item::DirectCost, 0).percent[2], 200);

    // A number as typed shows in the later boxes as a box shows a number set into it.
    ItemEditorState rent = Editor(At(Item::Expense, 0));
    rent.SetText(10, 0, "1234.5");
    rent.SetFocusedCell(GridCell{10, 0});
    rent.CopyDown();
    EXPECT_EQ(rent.Text(11, 0), "1,234.50");
    EXPECT_EQ(rent.Text(9, 0), "1,000.00");
}

TEST_F(ItemEditorTest, CopyToScenariosWritesTheMonthAtOnceAndIsNotOfferedInActualMode) {
    Open(Edition::Advanced);
    ItemEditorState loan = Editor(At(Item::Loan, 0));
    // Box 4 is August, index 7, and column 2 holds the payments.
    loan.SetText(4, 2, "250");
    loan.SetFocusedCell(GridCell{4, 2});
    ASSERT_TRUE(loan.CanCopyToScenarios());
    // Unlike CopyDown this writes to the forecast without a Save. The company shown is changed in
    // both scenarios and both views; the other one is not.
    const EditResult result = loan.CopyToScenarios();
    ASSERT_TRUE(result.ok);
    for (int view = 0; view < 2; ++view) {
        for (int scenario = 0; scenario < 2; ++scenario)
            EXPECT_EQ(
                Row<CLoan>(Item::Loan, 0, 0, scenario, view).expectedPayments[(kApril + 4) % 12],
                25'000);
    }
    EXPECT_EQ(Row<CLoan>(Item::Loan, 0, 0, 0, 0, 1).expectedPayments[(kApril + 4) % 12], 0);
    // After the copy neither command is offered any more, although August has later months and a
    // second scenario exists.
    EXPECT_FALSE(loan.CanCopyToScenarios());
    EXPECT_FALSE(loan.CanCopyDown());

    ItemEditorState rent = Editor(At(Item::Expense, 0));
    // Actual figures are the same in each scenario, so copying between scenarios has no use there,
    // while copying down still has.
    ASSERT_TRUE(rent.SwitchActuals().ok);
    rent.SetFocusedCell(GridCell{0, 0});
    EXPECT_TRUE(rent.CanCopyDown());
    EXPECT_FALSE(rent.CanCopyToScenarios());

    // One scenario: not offered.
    Open(Edition::Standard);
    ASSERT_EQ(Root().RemoveScenario(1), 0);
    ItemEditorState single = Editor(At(Item::Expense, 0));
    single.SetFocusedCell(GridCell{0, 0});
    EXPECT_FALSE(single.CanCopyToScenarios());
}

TEST_F(ItemEditorTest, PreviousYearCopies) {
    Open(Edition::Advanced);
    // Refers to the first year's row, the source of the copies into the second year. Different
    // expected (300.00) and actual (350.00) April figures show which of the two was taken.
    auto& before = Row(Item::DirectCost, 0);
    before.expected[kApril] = 30'000;
    before.actual[kApril] = 35'000;
    // The per-display copy decides month by month: the actual figure where this flag is set, the
    // expected one elsewhere. With May alone set, both branches are covered.
    Root().FindYear(0, 0, 0, 0)->display.actualShown.fill(false);
    Root().FindYear(0, 0, 0, 0)->display.actualShown[kMay] = true;
    EXPECT_FALSE(Editor(At(Item::DirectCost, 0)).CanCopyPrevious());

    ItemEditorState editor = Editor(At(Item::DirectCost, 0, 1));
    ASSERT_TRUE(editor.CanCopyPrevious());
    editor.CopyPrevious(PreviousCopy::Expected);
    EXPECT_EQ(editor.Text(0, 0), "300.00");
    EXPECT_EQ(editor.Text(1, 0), "500.00");
    editor.CopyPrevious(PreviousCopy::Actuals);
    EXPECT_EQ(editor.Text(0, 0), "350.00");
    EXPECT_EQ(editor.Text(1, 0), "400.00");
    // A month without an actual figure is copied as zero; the copy does not fall back on the
    // expected figure.
    EXPECT_EQ(editor.Text(2, 0), "0.00");
    editor.CopyPrevious(PreviousCopy::PerDisplay);
    EXPECT_EQ(editor.Text(0, 0), "300.00");  // April's Actual column is not displayed
    EXPECT_EQ(editor.Text(1, 0), "400.00");  // May's is
    // In a percentage mode the figure is converted: 300.00 of an income of 2,000.00.
    ASSERT_FALSE(editor.ChangeMode(0, 1));
    editor.CopyPrevious(PreviousCopy::Expected);
    EXPECT_EQ(editor.Text(0, 0), "15.00");
    // A zero base gives 0.
    ASSERT_FALSE(editor.ChangeMode(2, 3));
    editor.CopyPrevious(PreviousCopy::Expected);
    EXPECT_EQ(editor.Text(2, 0), "0.00");
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(Row(Item::DirectCost, 0, 1).expected[kApril], 50'000);  // not saved yet

    // Loans: Prev Actuals takes actual advances and the expected rate.
    auto& loanBefore = Row<CLoan>(Item::Loan, 0);
    // The actual and expected advances differ, so 99.00 proves the source. This editor is in
    // Expected mode with a rate column, which has no actual counterpart, so the rate comes from
    // the expected side: 650 is 6.50.
    loanBefore.actualAdvances[kApril] = 9'900;
    loanBefore.expectedAdvances[kApril] = 1'100;
    loanBefore.expectedRate[kApril] = 650;
    ItemEditorState loan = Editor(At(Item::Loan, 0, 1));
    loan.CopyPrevious(PreviousCopy::Actuals);
    EXPECT_EQ(loan.Text(0, 0), "99.00");
    EXPECT_EQ(loan.Text(0, 1), "6.50");
    // Tax: Prev Actuals copies the flags too.
    Row<CTaxSum>(Item::Tax, 0).useActualTax[kMay] = true;
    Row<CTaxSum>(Item::Tax, 0).actualAdjustments[kMay] = 321;
    ItemEditorState tax = Editor(At(Item::Tax, 0, 1));
    tax.CopyPrevious(PreviousCopy::Actuals);
    EXPECT_EQ(tax.Text(1, 0), "3.21");
    EXPECT_TRUE(tax.ActualFlag(1));
    // This editor was not switched to Actual mode, yet its save stores the copied flag.
    ASSERT_TRUE(tax.Save().ok);
    EXPECT_TRUE(Row<CTaxSum>(Item::Tax, 0, 1).useActualTax[kMay]);
}

// ---- stepping and deleting ----

TEST_F(ItemEditorTest, SteppingWalksTheRowsInTheEditionsOrder) {
    Open(Edition::Standard);
    ASSERT_EQ(Root().AddItem("Van", Item::CapitalPayment), 0);
    ASSERT_EQ(Root().AddItem("Interest", Item::OtherIncome), 0);
    struct Case {
        Edition edition;
        int type, item;
        Step step;
        int toType, toItem;
    };
    // The Expense cases show the difference between the editions: with the same rows, Standard
    // passes over the Other Income row and goes to Capital Payment, Advanced stops at it. Types
    // without rows are passed over, and a step back lands on the last row of the earlier type.
    const std::vector<Case> cases = {
        {Edition::Standard, Item::CapitalPayment, 0, Step::NextItem, Item::Tax, 0},
        {Edition::Standard, Item::DirectCost, 0, Step::PreviousItem, Item::Income, 1},
        {Edition::Standard, Item::Expense, 0, Step::NextItem, Item::CapitalPayment, 0},
        {Edition::Standard, Item::Income, 0, Step::NextItem, Item::Income, 1},
        {Edition::Standard, Item::Loan, 0, Step::PreviousItem, Item::Investment, 0},
        {Edition::Advanced, Item::Expense, 0, Step::NextItem, Item::OtherIncome, 0},
        {Edition::Advanced, Item::CapitalPayment, 0, Step::PreviousItem, Item::OtherIncome, 0},
    };
    for (const auto& c : cases) {
        // A new document for each case, because the editions differ and a step saves on its way.
        doc_ = std::make_unique<Document>(c.edition, std::string());
        doc_->Replace(Forecast(c.edition));
        ASSERT_EQ(Root().AddItem("Van", Item::CapitalPayment), 0);
        ASSERT_EQ(Root().AddItem("Interest", Item::OtherIncome), 0);
        ItemEditorState editor = Editor(At(c.type, c.item));
        ASSERT_TRUE(editor.CanStep(c.step)) << c.type;
        ASSERT_TRUE(editor.StepTo(c.step).ok);
        EXPECT_EQ(editor.Position().type, c.toType) << c.type;
        EXPECT_EQ(editor.Position().item, c.toItem) << c.type;
    }
    // From here on the document of the last case is in use, an Advanced forecast with two years,
    // scenarios and companies. Index 0 is therefore the lower end and index 1 the upper end in
    // each direction.
    ItemEditorState first = Editor(At(Item::Income, 0));
    EXPECT_FALSE(first.CanStep(Step::PreviousItem));
    EXPECT_FALSE(first.CanStep(Step::PreviousYear));
    EXPECT_TRUE(first.CanStep(Step::NextYear));
    EXPECT_FALSE(first.CanStep(Step::PreviousCompany));
    EXPECT_TRUE(first.CanStep(Step::NextCompany));
    EXPECT_TRUE(first.CanStep(Step::NextScenario));
    ItemEditorState last = Editor(At(Item::Loan, 0, 1, 1, 1));
    EXPECT_FALSE(last.CanStep(Step::NextItem));
    EXPECT_FALSE(last.CanStep(Step::NextYear));
    EXPECT_FALSE(last.CanStep(Step::NextCompany));
    EXPECT_FALSE(last.CanStep(Step::NextScenario));
}

// The Standard and Basic sheets draw an Other Income row (a file may hold one) under INCOME, so
// that the editor opens on it: saving a changed figure keeps the row's type, although the type
// box, which has no Other Income entry in these editions, shows the entry before it.
TEST_F(ItemEditorTest, SavingAnOtherIncomeRowOutsideTheAdvancedEditionKeepsItsType) {
    for (const Edition edition : {Edition::Standard, Edition::Basic}) {
        SCOPED_TRACE(static_cast<int>(edition));
        Open(edition);
        ASSERT_EQ(Root().AddItem("Grant", Item::OtherIncome), 0);
        // The box shows Expense, the entry before the missing one. A save that took this entry at
        // its word would move the row there, and this count would go up by one.
        const int expenses = Root().GetCompany(0, 0, 0).GetYear(0).GetItemCount(Item::Expense);
        ItemEditorState editor = Editor(At(Item::OtherIncome, 0));
        editor.SetText(0, 0, "12");
        ASSERT_TRUE(editor.Save().ok);
        const auto& year = Root().GetCompany(0, 0, 0).GetYear(0);
        ASSERT_EQ(year.GetItemCount(Item::OtherIncome), 1);
        EXPECT_EQ(year.GetItem(Item::OtherIncome, 0).GetName(), "Grant");
        EXPECT_EQ(Row(Item::OtherIncome, 0).expected[kApril], 1'200);
        EXPECT_EQ(year.GetItemCount(Item::Expense), expenses);
    }
    // Another entry still moves the row.
    EXPECT_EQ(TypeOfChoice(Edition::Standard, Item::OtherIncome, 0), Item::Income);
    EXPECT_EQ(TypeOfChoice(Edition::Standard, Item::OtherIncome, 3), Item::CapitalReceipt);
}

TEST_F(ItemEditorTest, SteppingSavesFirstAndStaysWhenTheSaveFails) {
    Open(Edition::Advanced);
    ItemEditorState editor = Editor(At(Item::Expense, 0));
    editor.SetText(0, 0, "12");
    ASSERT_TRUE(editor.StepTo(Step::NextYear).ok);
    EXPECT_EQ(Row(Item::Expense, 0).expected[kApril], 1'200);
    EXPECT_EQ(editor.Position().year, 1);
    // The editor has loaded the next year: its April still holds the 1,000.00 of the forecast, not
    // the 12 just saved for the first year.
    EXPECT_EQ(editor.Text(0, 0), "1,000.00");
    ASSERT_TRUE(editor.StepTo(Step::NextScenario).ok);
    EXPECT_EQ(editor.Position().scenario, 1);
    ASSERT_TRUE(editor.StepTo(Step::NextCompany).ok);
    EXPECT_EQ(editor.CompanyName(), "Kiosk");
    // A step is a save followed by a move. When the save is refused the move does not take place,
    // so the user stays at the box to be corrected.
    editor.SetText(0, 0, "oops");
    EXPECT_FALSE(editor.StepTo(Step::PreviousCompany).ok);
    EXPECT_EQ(editor.Position().company, 1);
}

// After a deletion the editor looks for a row at the same index, then in the following types, and
// last backwards. It thus stays on a row as long as one is left.
TEST_F(ItemEditorTest, DeleteLandsOnTheNextRowOrTheNearestTypeThatHasRows) {
    Open(Edition::Advanced);
    // The row now at the same index.
    ItemEditorState sales = Editor(At(Item::Income, 0));
    ASSERT_TRUE(sales.Delete().ok);
    EXPECT_EQ(sales.Position().type, Item::Income);
    EXPECT_EQ(sales.Position().item, 0);
    EXPECT_EQ(sales.Name(), "Catering");
    EXPECT_EQ(Root().GetItemCount(Item::Income), 1);
    // The row is gone from the other view, scenario and year too, and from the company with index
    // -1, so the copies of the forecast keep the same rows.
    EXPECT_EQ(Root().FindYear(1, 1, -1, 1)->GetItemCount(Item::Income), 1);
    EXPECT_TRUE(doc_->IsModified());
    // The last Income row: the next type with rows.
    ASSERT_TRUE(sales.Delete().ok);
    EXPECT_EQ(sales.Position().type, Item::DirectCost);
    // The last row of the last type that has rows: backwards.
    ItemEditorState loan = Editor(At(Item::Loan, 0));
    ASSERT_TRUE(loan.Delete().ok);
    EXPECT_EQ(loan.Position().type, Item::Investment);
    EXPECT_EQ(loan.Position().item, 0);
    // A year keeps its bank row.
    ItemEditorState bank = Editor(At(Item::BankAC, 0));
    // The bank row is the only one of its type here, and that is what rules out deleting it; the
    // next test deletes a second one.
    EXPECT_FALSE(bank.CanDelete());
}

TEST_F(ItemEditorTest, DeletingTheLastRowLeavesNoRow) {
    auto root = std::make_unique<CPERT>();
    ASSERT_EQ(Database::NewForecast(*root, Database::Blank, Edition::Advanced, {2010, 5, 1}), 0);
    ASSERT_EQ(root->AddItem("Second bank", Item::BankAC), 0);
    doc_ = std::make_unique<Document>(Edition::Advanced, std::string());
    doc_->Replace(std::move(root));
    ItemEditorState editor = Editor(At(Item::BankAC, 1));
    ASSERT_TRUE(editor.CanDelete());
    ASSERT_TRUE(editor.Delete().ok);
    // The deleted row was the last at index 1, so the editor moves back to index 0. That bank row
    // is now the only one and cannot be deleted.
    EXPECT_EQ(editor.Position().item, 0);
    EXPECT_FALSE(editor.CanDelete());
    // With no row at all the editor shows none.
    ItemEditorState none = Editor(At(-1, -1));
    EXPECT_FALSE(none.HasRow());
    EXPECT_EQ(none.ColumnCount(), 0);
    EXPECT_FALSE(none.CanStep(Step::NextItem));
    EXPECT_TRUE(none.Save().ok);
}

}  // namespace

// ---- opening ----

TEST_F(ItemEditorTest, EditItemOpensPerEditionsRule) {
    constexpr int kNo = EntityAddress::NoIndex;
    struct Case {
        Edition edition;
        int scenario;
        int company;
        int year;
        bool opens;
    };
    // The Basic edition looks at the year alone, so it opens even with scenario and company at -1.
    // Standard and Advanced need an existing scenario, company and year. Year 2 fails throughout,
    // as the forecast has years 0 and 1.
    const Case cases[] = {
        {Edition::Basic, 0, 0, 0, true},       {Edition::Basic, 0, 0, 1, true},
        {Edition::Basic, 0, 0, 2, false},      {Edition::Basic, 0, 0, kNo, false},
        {Edition::Basic, -1, -1, 0, true},     {Edition::Standard, 1, 1, 1, true},
        {Edition::Standard, -1, 0, 0, false},  {Edition::Standard, 0, -1, 0, false},
        {Edition::Standard, 0, 0, 2, false},   {Edition::Advanced, 1, 1, 1, true},
        {Edition::Advanced, -1, 0, 0, false},  {Edition::Advanced, 0, -1, 0, false},
        {Edition::Advanced, 0, 0, kNo, false},
    };
    for (const Case& c : cases) {
        Open(c.edition);
        EXPECT_EQ(
            CanOpenItemEditor(*doc_, EntityAddress(0, c.scenario, c.company, c.year, kNo, kNo)),
            c.opens)
            << static_cast<int>(c.edition) << " " << c.scenario << " " << c.company << " "
            << c.year;
    }
}

// ItemEditorTarget works on addresses alone, without a document. The selected row, if there is
// one, wins in each of the three editions; the edition matters only when nothing is selected.
TEST(ItemEditorOpening, WithoutASelectedRowTheAdvancedEditorOpensOnTheBank) {
    constexpr int kNo = EntityAddress::NoIndex;
    const EntityAddress position(0, 1, 0, 1, kNo, kNo);
    const EntityAddress none;
    const EntityAddress rent(0, 1, 0, 1, Item::Expense, 2);
    EntityAddress at = ItemEditorTarget(Edition::Advanced, position, none);
    EXPECT_EQ(at, EntityAddress(0, 1, 0, 1, Item::BankAC, 0));
    at = ItemEditorTarget(Edition::Standard, position, none);
    // Standard keeps the position but names no row, and the editor then opens empty.
    EXPECT_EQ(at.type, -1);
    EXPECT_EQ(at.year, 1);
    for (const Edition edition : {Edition::Basic, Edition::Standard, Edition::Advanced})
        EXPECT_EQ(ItemEditorTarget(edition, position, rent), rent);
}

// A key drops the unit in brackets from the label, so "OD Limit ($)" and a rate in (%) both end in
// a plain word. Keys are distinct within one set of columns but repeat between types and modes, as
// "adjustment" does.
TEST(ItemEditorTables, ColumnKeysAreTheLabelsInLowerCaseWithHyphens) {
    std::vector<std::string> keys;
    for (const bool actual : {false, true}) {
        for (const int type : {int(Item::BankAC), int(Item::Loan), int(Item::Tax)}) {
            for (const auto& column : ColumnsFor(Edition::Advanced, type, actual))
                keys.push_back(ColumnKey(column.label));
        }
    }
    // In the order of the loops: bank, loan and tax in Expected mode give 5 + 4 + 1 keys, in
    // Actual mode 4 + 4 + 1, so 19 in all.
    const std::vector<std::string> expected{
        "cr-interest-rate", "dr-interest-rate", "od-limit",   "od-interest-rate", "adjustment",
        "advance",          "interest-rate",    "payments",   "adjustment",       "adjustment",
        "cr-interest",      "dr-interest",      "od-limit",   "adjustment",       "advance",
        "interest",         "payments",         "adjustment", "adjustment"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(ColumnKey("Value"), "value");
    // Column 2 of the Standard bank is "OD Rate (%)"; in the Advanced set the same place holds the
    // limit.
    EXPECT_EQ(ColumnKey(ColumnsFor(Edition::Standard, Item::BankAC, false)[2].label), "od-rate");
}
