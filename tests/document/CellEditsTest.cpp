#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../calc/ValueComparison.h"
#include "document/CellEdits.h"
#include "document/Document.h"
#include "document/NumberText.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "sheet/Plan.h"

namespace {

using namespace Doc;
using Database::CPERT;
using Database::CYear;
using Database::Edition;
using Database::EntityAddress;
using Database::Money;
using Item::CBank;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;
using Item::Months;
using namespace Sheet;

// The first year runs from April 2010 to March 2011 (number 2011), the second from April 2011.
// Calendar months and the fiscal positions of the first year:
constexpr int kApril = 3;
constexpr int kMay = 4;
constexpr int kJune = 5;
constexpr int kMayPosition = 1;

// A forecast with New Zealand GST in two years, two views (Advanced), two scenarios and two
// companies: Sales and Catering (Income, 1,500.00 and 500.00 a month), Cleaning (Direct Cost,
// 500.00), Rent (Expense, 1,000.00), the bank, a loan and an investment. Cleaning has an actual
// figure of 400.00 in May of the first year.
std::unique_ptr<CPERT> Forecast(Edition edition) {
    auto root = std::make_unique<CPERT>();
    EXPECT_EQ(Database::NewForecast(*root, Database::NewZealand, edition, {2010, 5, 1}), 0);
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
    for (int v = 0; v < root->GetViewCount(); ++v) {
        for (int s = 0; s < 2; ++s) {
            for (int k = 0; k < 2; ++k) {
                for (int y = 0; y < 2; ++y) {
                    CYear& year = *root->FindYear(v, s, k, y);
                    year.GetItemAs<CItem>(Item::Income, 0).expected.fill(150'000);
                    year.GetItemAs<CItem>(Item::Income, 1).expected.fill(50'000);
                    year.GetItemAs<CItem>(Item::DirectCost, 0).expected.fill(50'000);
                    year.GetItemAs<CItem>(Item::Expense, 0).expected.fill(100'000);
                    if (y == 0) year.GetItemAs<CItem>(Item::DirectCost, 0).actual[kMay] = 40'000;
                }
            }
        }
    }
    return root;
}

SheetCell Cell(int type, int item, int sub, int position, bool actual, int year = 0,
               int scenario = 0, int company = 0, int view = 0) {
    return SheetCell{EntityAddress(view, scenario, company, year, type, item), sub,
                     position + (actual ? 0 : 12)};
}

class CellEditsTest : public testing::Test {
  protected:
    void SetUp() override {
        doc_.Replace(Forecast(Edition::Advanced));
        doc_.onModified = [this] { ++modifications_; };
    }

    CPERT& Root() { return doc_.Root(); }
    template <class T = CItem>
    T& Row(int type, int item, int year = 0, int scenario = 0, int view = 0, int company = 0) {
        return Root().FindYear(view, scenario, company, year)->GetItemAs<T>(type, item);
    }
    EditResult Write(const SheetCell& cell, const std::string& text,
                     CellScope scope = CellScope::Month) {
        CellEditState state(doc_, cell);
        EXPECT_TRUE(state.Editable());
        return doc_.Apply(*state.MakeWrite(text, scope));
    }

    Document doc_{Edition::Advanced, {}};
    int modifications_ = 0;
};

// ---- which cells can be edited ----

TEST_F(CellEditsTest, OnlyStoredFiguresOfUserCompaniesAndScenariosCanBeEdited) {
    struct Case {
        const char* name;
        SheetCell cell;
        bool editable;
        Edition edition = Edition::Advanced;
    };
    const int bank = Item::BankAC;
    const int loan = Item::Loan;
    const int tax = Item::Tax;
    const std::vector<Case> cases = {
        {"item row, Actual", Cell(Item::Income, 0, kItemRow, 1, true), true},
        {"item row, Expected", Cell(Item::Income, 0, kItemRow, 1, false), true},
        {"item row, Expected in the Standard edition", Cell(Item::Income, 0, kItemRow, 1, false),
         true, Edition::Standard},
        {"item row, Actual in the Standard edition", Cell(Item::Income, 0, kItemRow, 1, true),
         false, Edition::Standard},
        {"item row, Actual in the Basic edition", Cell(Item::Income, 0, kItemRow, 1, true), false,
         Edition::Basic},
        {"combined scenario", Cell(Item::Income, 0, kItemRow, 1, false, 0, -1), false},
        {"consolidated company", Cell(Item::Income, 0, kItemRow, 1, false, 0, 0, -1), false},
        {"a total (caption row)", Cell(Item::Total, 0, kItemRow, 1, false), false},
        {"a note", Cell(Item::Note, 0, kItemRow, 1, false), false},
        {"a missing row", Cell(Item::Income, 5, kItemRow, 1, false), false},
        {"a missing year", Cell(Item::Income, 0, kItemRow, 1, false, 2), false},
        {"a Variance column", SheetCell{EntityAddress(0, 0, 0, 0, Item::Income, 0), kItemRow, 25},
         false},
        {"a negative column", SheetCell{EntityAddress(0, 0, 0, 0, Item::Income, 0), kItemRow, -1},
         false},
        {"an item row with a bank sub-row", Cell(Item::Income, 0, kBankAdjustments, 1, false),
         false},
        {"the bank's net movement", Cell(bank, 0, kItemRow, 1, false), false},
        {"bank opening, first month of the first year", Cell(bank, 0, kBankOpening, 0, false),
         true},
        {"bank opening, a later month", Cell(bank, 0, kBankOpening, 1, false), false},
        {"bank opening, second year", Cell(bank, 0, kBankOpening, 0, true, 1), false},
        {"bank adjustments, Actual", Cell(bank, 0, kBankAdjustments, 1, true), true},
        {"bank overdraft limit, Expected", Cell(bank, 0, kBankOverdraftLimit, 1, false), true},
        {"bank overdraft interest, Actual", Cell(bank, 0, kBankOverdraftInterest, 1, true), true},
        {"bank overdraft interest, Expected (calculated)",
         Cell(bank, 0, kBankOverdraftInterest, 1, false), false},
        {"bank credit interest, Expected (calculated)",
         Cell(bank, 0, kBankCreditInterest, 1, false), false},
        {"loan interest paid (calculated)", Cell(loan, 0, kLoanInterest, 1, true), false},
        {"loan principal (calculated)", Cell(loan, 0, kLoanPrincipal, 1, false), false},
        {"loan advance", Cell(loan, 0, kLoanAdvances, 1, false), true},
        {"loan block interest, Actual", Cell(loan, 0, kBlockInterest, 1, true), true},
        {"loan block interest, Expected (calculated)", Cell(loan, 0, kBlockInterest, 1, false),
         false},
        {"loan block opening, a later month", Cell(loan, 0, kBlockOpening, 2, true), false},
        {"tax on sales (calculated)", Cell(tax, 0, kTaxOnSales, 1, true), false},
        {"tax payments (calculated)", Cell(tax, 0, kTaxPayments, 1, false), false},
        {"tax refunds (calculated)", Cell(tax, 0, kTaxRefunds, 1, false), false},
        {"tax adjustments", Cell(tax, 0, kTaxAdjustments, 1, false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CellEditable(Root(), c.edition, c.cell), c.editable);
        if (c.edition == Edition::Advanced) {
            EXPECT_EQ(CellEditState(doc_, c.cell).Editable(), c.editable);
        }
    }

    // Lines that are not shown cannot be edited: a hidden row, the hidden credit-interest line
    // and a month beyond a short year.
    Root().FindYear(0, 0, 0, 0)->GetItem(Item::Income, 1).SetHidden(true);
    EXPECT_FALSE(CellEditable(Root(), Edition::Advanced, Cell(Item::Income, 1, kItemRow, 1, true)));
    Row<CBank>(bank, 0).hideCreditInterest = true;
    EXPECT_FALSE(
        CellEditable(Root(), Edition::Advanced, Cell(bank, 0, kBankCreditInterest, 1, true)));
    ASSERT_EQ(Root().SetLastYearMonths(9), 0);
    EXPECT_TRUE(
        CellEditable(Root(), Edition::Advanced, Cell(Item::Income, 0, kItemRow, 8, false, 1)));
    EXPECT_FALSE(
        CellEditable(Root(), Edition::Advanced, Cell(Item::Income, 0, kItemRow, 9, false, 1)));
}

// ---- what every line kind reads and writes ----

using Field = std::function<Money&(CPERT&, int view, int scenario)>;
using Figure = std::function<Money(CPERT&)>;

template <class T>
Field MonthOf(int type, Months<Money> T::*array) {
    return [=](CPERT& root, int view, int scenario) -> Money& {
        return (root.FindYear(view, scenario, 0, 0)->GetItemAs<T>(type, 0).*array)[kMay];
    };
}
template <class T>
Field OpeningOf(int type, Money T::*field) {
    return [=](CPERT& root, int view, int scenario) -> Money& {
        return root.FindYear(view, scenario, 0, 0)->GetItemAs<T>(type, 0).*field;
    };
}
// A calculated figure of view 0, scenario 0, company 0, first year.
template <class T>
Figure Computed(int type, Months<Money> T::*array, int month) {
    return [=](CPERT& root) {
        return (root.FindYear(0, 0, 0, 0)->GetItemAs<T>(type, 0).*array)[month];
    };
}
Figure CaptionOf(int captionRow, bool actual) {
    return [=](CPERT& root) {
        const auto& row = root.FindYear(0, 0, 0, 0)->GetItemAs<CItem>(Item::Total, captionRow);
        return (actual ? row.actual : row.expected)[kMay];
    };
}

// Each editable line kind: the cell opens on the stored field, Enter writes that field in every
// view (and, for an Actual figure, in every scenario), and the calculated figure that depends on
// it moves by the change.
TEST_F(CellEditsTest, EveryLineKindReadsAndWritesItsField) {
    struct Case {
        const char* name;
        int type;
        int sub;
        bool actual;
        Field field;
        Figure dependent;  // nullptr: shown only
        int factor;
        int position = kMayPosition;
    };
    const int bank = Item::BankAC;
    const int loan = Item::Loan;
    const std::vector<Case> cases = {
        {"Sales, Actual", Item::Income, kItemRow, true, MonthOf(Item::Income, &CItem::actual),
         CaptionOf(Item::TotalIncome, true), 1},
        {"Rent, Expected", Item::Expense, kItemRow, false, MonthOf(Item::Expense, &CItem::expected),
         CaptionOf(Item::TotalExpenses, false), 1},
        {"bank opening, Actual", bank, kBankOpening, true, OpeningOf(bank, &CBank::openingActual),
         Computed(bank, &CBank::actualBalance, kApril), 1, 0},
        {"bank opening, Expected", bank, kBankOpening, false,
         OpeningOf(bank, &CBank::openingExpected), Computed(bank, &CBank::expectedBalance, kApril),
         1, 0},
        {"bank adjustments, Actual", bank, kBankAdjustments, true,
         MonthOf(bank, &CBank::actualAdjustments), Computed(bank, &CBank::actualBalance, kJune), 1},
        {"bank adjustments, Expected", bank, kBankAdjustments, false,
         MonthOf(bank, &CBank::expectedAdjustments), Computed(bank, &CBank::expectedBalance, kJune),
         1},
        {"bank overdraft interest, Actual", bank, kBankOverdraftInterest, true,
         MonthOf(bank, &CBank::actualOverdraftInterest),
         Computed(bank, &CBank::actualBalance, kJune), -1},
        {"bank credit interest, Actual", bank, kBankCreditInterest, true,
         MonthOf(bank, &CBank::actualCreditInterest), Computed(bank, &CBank::actualBalance, kJune),
         1},
        {"bank overdraft limit, Actual", bank, kBankOverdraftLimit, true,
         MonthOf(bank, &CBank::actualOverdraftLimit), nullptr, 0},
        {"bank overdraft limit, Expected", bank, kBankOverdraftLimit, false,
         MonthOf(bank, &CBank::expectedOverdraftLimit), nullptr, 0},
        {"loan advance (capital receipts), Expected", loan, kLoanAdvances, false,
         MonthOf(loan, &CLoan::expectedAdvances), Computed(loan, &CLoan::expectedBalance, kJune),
         1},
        {"loan advances (block), Actual", loan, kBlockAdvances, true,
         MonthOf(loan, &CLoan::actualAdvances), Computed(loan, &CLoan::actualBalance, kJune), 1},
        {"loan payments (block), Expected", loan, kBlockPayments, false,
         MonthOf(loan, &CLoan::expectedPayments), Computed(loan, &CLoan::expectedBalance, kJune),
         -1},
        {"loan payments (block), Actual", loan, kBlockPayments, true,
         MonthOf(loan, &CLoan::actualPayments), Computed(loan, &CLoan::actualBalance, kJune), -1},
        {"loan adjustments (block), Expected", loan, kBlockAdjustments, false,
         MonthOf(loan, &CLoan::expectedAdjustments), Computed(loan, &CLoan::expectedBalance, kJune),
         1},
        {"loan interest (block), Actual", loan, kBlockInterest, true,
         MonthOf(loan, &CLoan::actualInterest), Computed(loan, &CLoan::actualBalance, kJune), 1},
        {"loan opening (block), Expected", loan, kBlockOpening, false,
         OpeningOf(loan, &CLoan::openingExpected), Computed(loan, &CLoan::expectedBalance, kApril),
         1, 0},
        {"investment deposits (capital payments), Expected", Item::Investment, kLoanAdvances, false,
         MonthOf(Item::Investment, &CLoan::expectedAdvances),
         Computed(Item::Investment, &CLoan::expectedBalance, kJune), 1},
        {"GST adjustments, Expected", Item::Tax, kTaxAdjustments, false,
         MonthOf(Item::Tax, &CTaxSum::expectedAdjustments), CaptionOf(Item::TotalTax, false), 1},
        {"GST adjustments, Actual", Item::Tax, kTaxAdjustments, true,
         MonthOf(Item::Tax, &CTaxSum::actualAdjustments), CaptionOf(Item::TotalTax, true), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int v = 0; v < 2; ++v) {
            for (int s = 0; s < 2; ++s)
                c.field(Root(), v, s) = 77'777;
        }
        doc_.Calculate();
        const Money before = c.dependent ? c.dependent(Root()) : 0;
        const SheetCell cell = Cell(c.type, 0, c.sub, c.position, c.actual);
        CellEditState state(doc_, cell);
        ASSERT_TRUE(state.Editable());
        EXPECT_EQ(state.Text(), "777.77");
        EXPECT_EQ(state.Mode(), 0);

        const EditResult result = doc_.Apply(*state.MakeWrite("877.77", CellScope::Month));
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.changed);
        EXPECT_TRUE(doc_.IsModified());
        EXPECT_EQ(c.field(Root(), 0, 0), 87'777);
        EXPECT_EQ(c.field(Root(), 1, 0), 87'777);  // the other view
        // Actual figures are the same in every scenario; expected figures belong to one.
        EXPECT_EQ(c.field(Root(), 0, 1), c.actual ? 87'777 : 77'777);
        EXPECT_EQ(c.field(Root(), 1, 1), c.actual ? 87'777 : 77'777);
        doc_.Calculated();
        if (c.dependent) {
            EXPECT_EQ(c.dependent(Root()), before + c.factor * 10'000);
        }
    }
}

// The expected overdraft limit moves the overdraft interest that the calculation charges.
TEST_F(CellEditsTest, TheOverdraftLimitChangesTheOverdraftInterest) {
    for (int v = 0; v < 2; ++v) {
        auto& bank = Row<CBank>(Item::BankAC, 0, 0, 0, v);
        bank.openingExpected = -5'000'000;  // 50,000.00 overdrawn
        bank.expectedOverdraftRate.fill(1200);
        bank.expectedExcessRate.fill(2400);
    }
    const auto interest = [&] {
        return doc_.Calculated()
            .FindYear(0, 0, 0, 0)
            ->GetItemAs<CBank>(Item::BankAC, 0)
            .expectedOverdraftInterest[kMay];
    };
    const Money excessOnly = interest();
    ASSERT_GT(excessOnly, 0);
    ASSERT_TRUE(
        Write(Cell(Item::BankAC, 0, kBankOverdraftLimit, kMayPosition, false), "100,000").ok);
    EXPECT_EQ(Row<CBank>(Item::BankAC, 0).expectedOverdraftLimit[kMay], 10'000'000);
    // Within the limit the lower rate applies: half the interest.
    EXPECT_NEAR(static_cast<double>(interest()), excessOnly / 2.0, 1.0);
}

// ---- entry modes ----

// 500.00 of a month with 2,000.00 income is 25 % of income, and back; the value written in the
// percentage mode drives the amount the calculation gives.
TEST_F(CellEditsTest, PercentOfIncomeConvertsBothWaysAndTheCalculationFollows) {
    const SheetCell cell = Cell(Item::DirectCost, 0, kItemRow, kMayPosition, false);
    CellEditState state(doc_, cell);
    ASSERT_TRUE(state.Editable());
    EXPECT_EQ(state.Background(), kExpectedCellColour);
    EXPECT_EQ(state.Text(), "500.00");
    EXPECT_FALSE(state.ChangeMode(1, "500.00").has_value());
    EXPECT_EQ(state.Mode(), 1);
    EXPECT_EQ(state.Text(), "25.00");
    EXPECT_FALSE(state.ChangeMode(0, state.Text()).has_value());
    EXPECT_EQ(state.Mode(), 0);
    EXPECT_EQ(state.Text(), "500.00");

    // An amount that no percentage of hundredths gives exactly comes back as it was: 333.33 is
    // 16.67 % of 2,000.00, which stands for 333.40.
    EXPECT_FALSE(state.ChangeMode(1, "333.33").has_value());
    EXPECT_EQ(state.Text(), "16.67");
    EXPECT_FALSE(state.ChangeMode(0, state.Text()).has_value());
    EXPECT_EQ(state.Text(), "333.33");
    // A percentage typed in the percentage mode is where the next conversion starts.
    EXPECT_FALSE(state.ChangeMode(1, state.Text()).has_value());
    EXPECT_FALSE(state.ChangeMode(0, "16.67").has_value());
    EXPECT_EQ(state.Text(), "333.33");
    EXPECT_FALSE(state.ChangeMode(1, "16.670").has_value());
    EXPECT_FALSE(state.ChangeMode(0, "16.5").has_value());
    EXPECT_EQ(state.Text(), "330.00");

    // A typed number converts as it stands: 640 is 32 % of 2,000.
    EXPECT_FALSE(state.ChangeMode(1, "640").has_value());
    EXPECT_EQ(state.Text(), "32.00");
    ASSERT_TRUE(doc_.Apply(*state.MakeWrite("30", CellScope::Month)).ok);
    for (const int view : {0, 1}) {
        const auto& row = Row(Item::DirectCost, 0, 0, 0, view);
        EXPECT_EQ(row.mode[kMay], 1);
        EXPECT_EQ(row.percent[kMay], 3000);
    }
    doc_.Calculated();
    EXPECT_EQ(Row(Item::DirectCost, 0).expected[kMay], 60'000);
    // Reopened, the cell shows the percentage in its mode.
    CellEditState reopened(doc_, cell);
    EXPECT_EQ(reopened.Mode(), 1);
    EXPECT_EQ(reopened.Text(), "30.00");
    EXPECT_TRUE(reopened.Offers(CellButton::PercentOfIncome));
}

// A zero base cannot convert: the number last shown in the new mode comes back, so that a round
// trip returns to the number the user typed.
TEST_F(CellEditsTest, AZeroBaseRestoresTheNumberLastShownInTheOtherMode) {
    for (int v = 0; v < 2; ++v) {
        Row(Item::Income, 0, 0, 0, v).expected[kMay] = 0;
        Row(Item::Income, 1, 0, 0, v).expected[kMay] = 0;
        Row(Item::DirectCost, 0, 0, 0, v).percent[kMay] = 1250;
    }
    CellEditState state(doc_, Cell(Item::DirectCost, 0, kItemRow, kMayPosition, false));
    EXPECT_FALSE(state.ChangeMode(1, "640").has_value());
    EXPECT_EQ(state.Text(), "12.50");  // the stored percentage
    EXPECT_FALSE(state.ChangeMode(0, "15").has_value());
    EXPECT_EQ(state.Text(), "640.00");  // the amount last shown
    EXPECT_FALSE(state.ChangeMode(1, "640.00").has_value());
    EXPECT_EQ(state.Text(), "15.00");  // the percentage last shown

    // A hidden Income row does not count in the base.
    Row(Item::Income, 0, 0, 0, 0).expected[kMay] = 400'000;
    Root().FindYear(0, 0, 0, 0)->GetItem(Item::Income, 0).SetHidden(true);
    CellEditState hidden(doc_, Cell(Item::DirectCost, 0, kItemRow, kMayPosition, false));
    EXPECT_FALSE(hidden.ChangeMode(1, "500").has_value());
    EXPECT_EQ(hidden.Text(), "12.50");
}

// In the second year the previous year's expected (500.00) and actual (400.00) figures of the
// row are the bases of "%E" and "%A"; a number in one percentage mode converts into another
// through the amount it stands for.
TEST_F(CellEditsTest, PercentOfThePreviousYearConvertsThroughTheAmount) {
    for (int v = 0; v < 2; ++v)
        Row(Item::DirectCost, 0, 1, 0, v).expected[kMay] = 55'000;
    CellEditState state(doc_, Cell(Item::DirectCost, 0, kItemRow, kMayPosition, false, 1));
    EXPECT_TRUE(state.Offers(CellButton::PercentOfExpected));
    EXPECT_FALSE(state.ChangeMode(2, "550.00").has_value());
    EXPECT_EQ(state.Text(), "110.00");
    EXPECT_FALSE(state.ChangeMode(3, state.Text()).has_value());
    EXPECT_EQ(state.Text(), "137.50");
    ASSERT_TRUE(doc_.Apply(*state.MakeWrite(state.Text(), CellScope::Month)).ok);
    doc_.Calculated();
    EXPECT_EQ(Row(Item::DirectCost, 0, 1).mode[kMay], 3);
    EXPECT_EQ(Row(Item::DirectCost, 0, 1).expected[kMay], 55'000);

    // A box without a number converts nothing.
    const auto refused = state.ChangeMode(0, "12a");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, NotANumberMessage());
    EXPECT_EQ(state.Mode(), 3);
    EXPECT_EQ(state.Text(), "137.50");
}

// "E->" takes the previous year's expected figure with its mode, "A->" the actual figure as an
// amount; the box changes, the forecast does not until the value is accepted.
TEST_F(CellEditsTest, ThePreviousYearsFiguresComeIntoTheBox) {
    auto& previous = Row(Item::DirectCost, 0);
    previous.mode[kMay] = 1;
    previous.percent[kMay] = 2500;
    CellEditState state(doc_, Cell(Item::DirectCost, 0, kItemRow, kMayPosition, false, 1));
    state.TakePreviousExpected("500.00");
    EXPECT_EQ(state.Mode(), 1);
    EXPECT_EQ(state.Text(), "25.00");
    state.TakePreviousActual(state.Text());
    EXPECT_EQ(state.Mode(), 0);
    EXPECT_EQ(state.Text(), "400.00");
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(Row(Item::DirectCost, 0, 1).mode[kMay], 0);

    for (int v = 0; v < 2; ++v) {
        Row<CBank>(Item::BankAC, 0, 0, 0, v).expectedAdjustments[kMay] = 12'345;
        Row<CBank>(Item::BankAC, 0, 0, 0, v).actualAdjustments[kMay] = -6'789;
    }
    CellEditState bank(doc_, Cell(Item::BankAC, 0, kBankAdjustments, kMayPosition, false, 1));
    bank.TakePreviousExpected("0");
    EXPECT_EQ(bank.Text(), "123.45");
    bank.TakePreviousActual(bank.Text());
    EXPECT_EQ(bank.Text(), "-67.89");
}

// ---- the buttons offered ----

TEST_F(CellEditsTest, TheButtonsFollowTheCellTheRowAndThePreviousYear) {
    using B = CellButton;
    struct Case {
        const char* name;
        SheetCell cell;
        std::vector<CellButton> buttons;
    };
    const std::vector<Case> cases = {
        {"Actual cell",
         Cell(Item::DirectCost, 0, kItemRow, 1, true, 1),
         {B::Amount, B::FillRestOfYear}},
        {"Income row, first year",
         Cell(Item::Income, 0, kItemRow, 1, false),
         {B::Amount, B::FillRestOfYear, B::CopyToScenarios}},
        {"Direct Cost row, first year",
         Cell(Item::DirectCost, 0, kItemRow, 1, false),
         {B::Amount, B::PercentOfIncome, B::FillRestOfYear, B::CopyToScenarios}},
        {"Direct Cost row, second year",
         Cell(Item::DirectCost, 0, kItemRow, 1, false, 1),
         {B::Amount, B::PercentOfIncome, B::PercentOfExpected, B::PercentOfActual,
          B::FillRestOfYear, B::CopyToScenarios, B::TakePreviousActual, B::TakePreviousExpected}},
        {"Income row, second year",
         Cell(Item::Income, 0, kItemRow, 1, false, 1),
         {B::Amount, B::PercentOfExpected, B::PercentOfActual, B::FillRestOfYear,
          B::CopyToScenarios, B::TakePreviousActual, B::TakePreviousExpected}},
        {"bank adjustments, second year",
         Cell(Item::BankAC, 0, kBankAdjustments, 1, false, 1),
         {B::Amount, B::FillRestOfYear, B::CopyToScenarios, B::TakePreviousActual,
          B::TakePreviousExpected}},
        {"bank opening balance",
         Cell(Item::BankAC, 0, kBankOpening, 0, false),
         {B::Amount, B::CopyToScenarios}},
        {"tax adjustments, Actual",
         Cell(Item::Tax, 0, kTaxAdjustments, 1, true, 1),
         {B::Amount, B::FillRestOfYear}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellEditState state(doc_, c.cell);
        ASSERT_TRUE(state.Editable());
        EXPECT_EQ(state.Buttons(), c.buttons);
        EXPECT_EQ(state.Background(), c.cell.IsActual() ? kActualCellColour : kExpectedCellColour);
    }
    EXPECT_EQ(kActualCellColour, (Colour{150, 200, 150}));
    EXPECT_EQ(kExpectedCellColour, (Colour{200, 200, 150}));
    std::string captions;
    for (int i = 0; i < kCellButtonCount; ++i)
        captions += std::string(CellButtonCaption(static_cast<CellButton>(i))) + " ";
    EXPECT_EQ(captions, "$ %I %E %A -> ->S A-> E-> ");
}

// The previous year must hold the month for "E->" and "A->"; the Standard edition has the amount
// and income modes only and no actual figures; one scenario offers no "->S".
TEST(CellEditButtons, ShortPreviousYearsAndOtherEditions) {
    auto root = std::make_unique<CPERT>();
    ASSERT_EQ(Database::NewForecast(*root, Database::NewZealand, Edition::Advanced, {2010, 5, 1}),
              0);
    ASSERT_EQ(root->SetLastYearMonths(9), 0);     // April to December 2010
    ASSERT_EQ(root->AddYear(2011, 0, 12, 1), 0);  // January to December 2011
    ASSERT_EQ(root->AddItem("Cleaning", Item::DirectCost), 0);
    Document doc(Edition::Advanced, {});
    doc.Replace(std::move(root));
    CellEditState january(doc, Cell(Item::DirectCost, 0, kItemRow, 0, false, 1));
    EXPECT_FALSE(january.Offers(CellButton::TakePreviousExpected));
    EXPECT_FALSE(january.Offers(CellButton::TakePreviousActual));
    EXPECT_TRUE(january.Offers(CellButton::PercentOfExpected));
    EXPECT_FALSE(january.Offers(CellButton::CopyToScenarios));
    CellEditState may(doc, Cell(Item::DirectCost, 0, kItemRow, 4, false, 1));
    EXPECT_TRUE(may.Offers(CellButton::TakePreviousExpected));

    Document standard(Edition::Standard, {});
    standard.Replace(Forecast(Edition::Standard));
    CellEditState state(standard, Cell(Item::DirectCost, 0, kItemRow, 1, false, 1));
    using B = CellButton;
    EXPECT_EQ(state.Buttons(),
              (std::vector<CellButton>{B::Amount, B::PercentOfIncome, B::FillRestOfYear,
                                       B::CopyToScenarios, B::TakePreviousExpected}));
    EXPECT_FALSE(CellEditState(standard, Cell(Item::DirectCost, 0, kItemRow, 1, true)).Editable());
}

// ---- the scopes ----

// "->" writes the month and every later month of the year, with the entry mode, in every view,
// and marks the document modified once; earlier months, other years and scenarios keep theirs.
TEST_F(CellEditsTest, FillWritesTheRestOfTheYear) {
    CellEditState state(doc_, Cell(Item::DirectCost, 0, kItemRow, kMayPosition, false));
    EXPECT_FALSE(state.ChangeMode(1, "500").has_value());
    const auto edit = state.MakeWrite("20", CellScope::RestOfYear);
    EXPECT_EQ(edit->Name(), "Fill Cleaning, Expected May 10 to Mar 11");
    ASSERT_TRUE(doc_.Apply(*edit).ok);
    EXPECT_EQ(modifications_, 1);
    for (const int view : {0, 1}) {
        const auto& row = Row(Item::DirectCost, 0, 0, 0, view);
        for (int m = 0; m < 12; ++m) {
            SCOPED_TRACE(m);
            const bool filled = m != kApril;  // May to March
            EXPECT_EQ(row.mode[m], filled ? 1 : 0);
            EXPECT_EQ(row.percent[m], filled ? 2000 : 0);
        }
        EXPECT_EQ(Row(Item::DirectCost, 0, 0, 1, view).mode[kJune], 0);
        EXPECT_EQ(Row(Item::DirectCost, 0, 1, 0, view).mode[kJune], 0);
    }
    doc_.Calculated();
    EXPECT_EQ(Row(Item::DirectCost, 0).expected[kJune], 40'000);  // 20 % of 2,000.00
    EXPECT_EQ(Row(Item::DirectCost, 0).expected[kApril], 50'000);
}

// "->S" writes the month in every scenario of every view, once; other months and companies keep
// theirs.
TEST_F(CellEditsTest, CopyToScenariosReachesEveryScenario) {
    const auto result = Write(Cell(Item::Expense, 0, kItemRow, kMayPosition, false), "1,234.567",
                              CellScope::Scenarios);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(modifications_, 1);
    for (const int view : {0, 1}) {
        for (const int scenario : {0, 1}) {
            EXPECT_EQ(Row(Item::Expense, 0, 0, scenario, view).expected[kMay], 123'457);
            EXPECT_EQ(Row(Item::Expense, 0, 0, scenario, view).expected[kJune], 100'000);
            EXPECT_EQ(Row(Item::Expense, 0, 0, scenario, view, 1).expected[kMay], 100'000);
        }
    }
}

// Enter writes the month of the row in the cell's scenario, in every view, and names the edit as
// the Undo menu shows it.
TEST_F(CellEditsTest, EnterWritesTheMonthInEveryViewAndNamesTheEdit) {
    CellEditState state(doc_, Cell(Item::Expense, 0, kItemRow, kMayPosition, false, 0, 1));
    const auto edit = state.MakeWrite("1,234.567", CellScope::Month);
    EXPECT_EQ(edit->Name(), "Edit Rent, Expected May 10");
    ASSERT_TRUE(doc_.Apply(*edit).ok);
    EXPECT_EQ(modifications_, 1);
    EXPECT_EQ(Row(Item::Expense, 0, 0, 1, 0).expected[kMay], 123'457);
    EXPECT_EQ(Row(Item::Expense, 0, 0, 1, 1).expected[kMay], 123'457);
    EXPECT_EQ(Row(Item::Expense, 0, 0, 0, 0).expected[kMay], 100'000);
    // Reopened, the cell shows the stored figure as the box formats it.
    EXPECT_EQ(
        CellEditState(doc_, Cell(Item::Expense, 0, kItemRow, kMayPosition, false, 0, 1)).Text(),
        "1,234.57");

    EXPECT_EQ(CellEditState(doc_, Cell(Item::Income, 0, kItemRow, kMayPosition, true))
                  .MakeWrite("1", CellScope::Month)
                  ->Name(),
              "Edit Sales, Actual May 10");
    EXPECT_EQ(CellEditState(doc_, Cell(Item::Loan, 0, kBlockPayments, 11, false))
                  .MakeWrite("1", CellScope::Scenarios)
                  ->Name(),
              "Copy Fit-out loan Payments, Expected Mar 11 to Scenarios");
    EXPECT_EQ(CellEditState(doc_, Cell(Item::BankAC, 0, kBankOverdraftLimit, 0, true))
                  .MakeWrite("1", CellScope::Month)
                  ->Name(),
              "Edit Bank A/C O/D Limit, Actual Apr 10");
}

// A confirmed cell is recalculated from its change alone, and the values equal those of a whole
// calculation of the same forecast: every kind of line, Actual and Expected, every scope.
TEST(CellEditIncremental, AWrittenCellIsRecalculatedFromItsChangeAsAWholePassWould) {
    struct Case {
        SheetCell cell;
        const char* text;
        CellScope scope;
        int mode;
    };
    const int bank = Item::BankAC;
    const int loan = Item::Loan;
    const int investment = Item::Investment;
    const std::vector<Case> cases = {
        {Cell(Item::Income, 0, kItemRow, kMayPosition, true), "-1,234.56", CellScope::Month, 0},
        {Cell(Item::Expense, 0, kItemRow, 3, false, 1, 1), "777", CellScope::Month, 0},
        {Cell(Item::DirectCost, 0, kItemRow, kMayPosition, false, 0, 0, 1), "20",
         CellScope::RestOfYear, 1},
        {Cell(Item::Expense, 0, kItemRow, 2, false, 1), "80", CellScope::Month, 2},
        {Cell(Item::Expense, 0, kItemRow, 0, false, 0, 1), "9,999", CellScope::Scenarios, 0},
        {Cell(bank, 0, kBankOpening, 0, false), "-25,000", CellScope::Month, 0},
        {Cell(bank, 0, kBankAdjustments, 6, true, 1), "500", CellScope::Month, 0},
        {Cell(bank, 0, kBankOverdraftLimit, 4, false), "10,000", CellScope::RestOfYear, 0},
        {Cell(loan, 0, kBlockOpening, 0, false), "50,000", CellScope::Month, 0},
        {Cell(loan, 0, kBlockPayments, 11, false, 0, 1), "700", CellScope::Month, 0},
        {Cell(investment, 0, kBlockAdvances, 1, true, 1, 0, 1), "3,000", CellScope::Month, 0},
        {Cell(Item::Tax, 0, kTaxAdjustments, 5, false), "-120", CellScope::Month, 0},
    };
    Document incremental(Edition::Advanced, {});
    Document whole(Edition::Advanced, {});
    incremental.Replace(Forecast(Edition::Advanced));
    whole.Replace(Forecast(Edition::Advanced));
    incremental.Calculated();
    whole.Calculated();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        const auto write = [&](Document& document) {
            CellEditState state(document, c.cell);
            ASSERT_TRUE(state.Editable());
            if (c.mode != 0) state.ChangeMode(c.mode, state.Text());
            ASSERT_TRUE(document.Apply(*state.MakeWrite(c.text, c.scope)).ok);
        };
        write(incremental);
        write(whole);
        const int wholeBefore = incremental.WholeCalculations();
        const int incrementalBefore = incremental.IncrementalCalculations();
        const auto revision = incremental.Revision();
        EXPECT_TRUE(incremental.IsStale());
        incremental.Calculated();
        EXPECT_FALSE(incremental.IsStale());
        EXPECT_EQ(incremental.WholeCalculations(), wholeBefore);
        EXPECT_EQ(incremental.IncrementalCalculations(), incrementalBefore + 1);
        EXPECT_NE(incremental.Revision(), revision);
        whole.Calculate();
        EXPECT_EQ(calctest::FirstDifference(incremental.Root(), whole.Root()), "");
    }
}

// A change that no edit marked (here a weight set directly, then marked modified) is calculated
// wholly; so is the first calculation after a load or a replace.
TEST(CellEditIncremental, AnUnmarkedChangeIsCalculatedWholly) {
    Document document(Edition::Advanced, {});
    document.Replace(Forecast(Edition::Advanced));
    document.Calculated();
    EXPECT_EQ(document.WholeCalculations(), 1);
    EXPECT_EQ(document.IncrementalCalculations(), 0);
    for (int v = 0; v < document.Root().GetViewCount(); ++v)
        document.Root().GetCompany(v, 0, 1).weight = 0.25;
    document.SetModifiedFlag(true);
    document.Calculated();
    EXPECT_EQ(document.WholeCalculations(), 2);
    EXPECT_EQ(document.IncrementalCalculations(), 0);
    // The consolidated company shows the new weight: it was not recalculated from a stale mark.
    const auto& sales =
        document.Root().GetCompany(0, 0, -1).GetYear(0).GetItemAs<CItem>(Item::Income, 0);
    EXPECT_EQ(sales.expected[kMay], 150'000 + 150'000 / 4);
    // A marked edit together with an unmarked change in the same calculation: whole.
    CellEditState state(document, Cell(Item::Income, 0, kItemRow, kMayPosition, false));
    ASSERT_TRUE(document.Apply(*state.MakeWrite("1", CellScope::Month)).ok);
    document.SetModifiedFlag(true);
    document.Calculated();
    EXPECT_EQ(document.WholeCalculations(), 3);
    EXPECT_EQ(document.IncrementalCalculations(), 0);
}

// A value that is not a number is refused with the message; nothing is written and the document
// stays unmodified.
TEST_F(CellEditsTest, ANonNumberWritesNothing) {
    for (const char* text : {"12a", "", "1-2", "1e3"}) {
        SCOPED_TRACE(text);
        for (const CellScope scope :
             {CellScope::Month, CellScope::RestOfYear, CellScope::Scenarios}) {
            const auto result =
                Write(Cell(Item::Expense, 0, kItemRow, kMayPosition, false), text, scope);
            EXPECT_FALSE(result.ok);
            EXPECT_FALSE(result.changed);
            EXPECT_EQ(result.messages, std::vector<Message>{NotANumberMessage()});
        }
    }
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(modifications_, 0);
    EXPECT_EQ(Row(Item::Expense, 0).expected[kMay], 100'000);
}

// An edit whose cell went away (the row was removed after the editor opened) changes nothing.
TEST_F(CellEditsTest, AWriteToACellThatWentAwayFails) {
    CellEditState state(doc_, Cell(Item::Expense, 0, kItemRow, kMayPosition, false));
    const auto edit = state.MakeWrite("5", CellScope::Month);
    ASSERT_EQ(Root().RemoveItem(Item::Expense, 0), 0);
    const auto result = doc_.Apply(*edit);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.changed);
    EXPECT_FALSE(doc_.IsModified());
}

// A change through the cell editor writes the recovery copy, as every change does.
TEST(CellEditRecovery, AWrittenCellWritesTheRecoveryCopy) {
    char pattern[] = "/tmp/quorvel-cells-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/recovery/";
    {
        Document doc(Edition::Advanced, folder);
        doc.Replace(Forecast(Edition::Advanced));
        CellEditState state(doc, Cell(Item::Income, 0, kItemRow, kMayPosition, true));
        ASSERT_TRUE(doc.Apply(*state.MakeWrite("10", CellScope::Month)).ok);
        EXPECT_TRUE(std::filesystem::exists(folder + "Untitled.cfa-ar"));
        doc.Close();
    }
    std::filesystem::remove_all(pattern);
}

// ---- the tax code box ----

TEST_F(CellEditsTest, TheTaxCodeBoxListsTheCodesAndStoresTheChoiceEverywhere) {
    const EntityAddress rent(0, 0, 0, 0, Item::Expense, 0);
    TaxCodeChoices choices = TaxCodeChoicesOf(Root(), rent, 0);
    ASSERT_TRUE(choices.editable);
    EXPECT_EQ(choices.entries, (std::vector<std::string>{"Blank", "E", "S", "N", "Z"}));
    EXPECT_EQ(choices.selected, 0);  // no code chosen yet

    doc_.Calculate();
    const auto taxOnExpenses = [&] {
        return doc_.Calculated()
            .FindYear(0, 0, 0, 0)
            ->GetItemAs<CTaxSum>(Item::Tax, 0)
            .expectedTaxOnExpenses[11];
    };
    EXPECT_EQ(taxOnExpenses(), 0);
    const SetTaxCode edit(Root(), rent, 0, 1);  // "S": 15 % from October 2010
    EXPECT_EQ(edit.Name(), "GST Code of Rent");
    ASSERT_TRUE(doc_.Apply(edit).ok);
    EXPECT_EQ(modifications_, 1);
    for (int v = 0; v < 2; ++v) {
        for (int s = 0; s < 2; ++s) {
            for (int k = 0; k < 2; ++k) {
                for (int y = 0; y < 2; ++y) {
                    EXPECT_EQ(
                        Root().FindYear(v, s, k, y)->GetItemAs<CItem>(Item::Expense, 0).taxSlots[0],
                        1);
                }
            }
        }
    }
    EXPECT_EQ(TaxCodeChoicesOf(Root(), rent, 0).selected, 2);
    EXPECT_EQ(taxOnExpenses(), 15'000);  // 15 % of 1,000.00 in December

    ASSERT_TRUE(doc_.Apply(SetTaxCode(Root(), rent, 0, -1)).ok);  // "Blank"
    EXPECT_EQ(Row(Item::Expense, 0, 1, 1, 1, 1).taxSlots[0], -1);
    EXPECT_EQ(taxOnExpenses(), 0);

    // Not a tax column of an ordinary row of a user company and scenario; no such code.
    EXPECT_FALSE(TaxCodeChoicesOf(Root(), EntityAddress(0, 0, 0, 0, Item::BankAC, 0), 0).editable);
    EXPECT_FALSE(
        TaxCodeChoicesOf(Root(), EntityAddress(0, -1, 0, 0, Item::Expense, 0), 0).editable);
    EXPECT_FALSE(
        TaxCodeChoicesOf(Root(), EntityAddress(0, 0, -1, 0, Item::Expense, 0), 0).editable);
    EXPECT_FALSE(TaxCodeChoicesOf(Root(), rent, 1).editable);
    const auto refused = doc_.Apply(SetTaxCode(Root(), rent, 0, 4));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.changed);
    EXPECT_EQ(modifications_, 2);
}

}  // namespace

namespace {

// The cell editor takes amounts up to the entry bound, either way; beyond it the range message
// is shown and nothing is written (the item editor's boxes likewise, ItemEditorTest).
TEST_F(CellEditsTest, FiguresBeyondTheEntryBoundAreRefusedWithTheRange) {
    const Money before = Row(Item::Income, 0).expected[kMay];
    for (const char* text : {"100,000,000,000", "-100,000,000,000.00", "92233720368547758.07"}) {
        const EditResult result = Write(Cell(Item::Income, 0, kItemRow, kMayPosition, false), text);
        EXPECT_FALSE(result.ok) << text;
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0].text,
                  "Please enter a number between -99,999,999,999.99 and 99,999,999,999.99.");
        EXPECT_EQ(Row(Item::Income, 0).expected[kMay], before);
    }
    ASSERT_TRUE(
        Write(Cell(Item::Income, 0, kItemRow, kMayPosition, false), "-99,999,999,999.99").ok);
    EXPECT_EQ(Row(Item::Income, 0).expected[kMay], -9'999'999'999'999);
}

}  // namespace
