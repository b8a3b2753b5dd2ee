/*
 * Builds small forecasts in memory, runs Calculate and compares the derived figures with ones
 * worked out by hand. Inputs go into the item rows of a scenario, company and year; results are
 * read back from those rows, from the caption rows of the Total list and from the year's income
 * bases. Later tests run the calculation twice, make one view fail, feed it impossible year
 * lengths and compare views calculated together with one calculated alone. Derived figures are
 * filled in by Calculate, so inputs are set before it and assertions follow it.
 */
#include <gtest/gtest.h>

#include "CalcFixture.h"
#include "calc/Calculation.h"

using namespace calctest;
using Item::CItem;

namespace {

// Slots are calendar months counted from January = 0, whichever month the financial year starts
// in.
constexpr int kMar = 2, kApr = 3, kMay = 4, kJun = 5;

TEST(PipelineTest, TotalsAndDerivedLines) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    root->AddItem("Materials", Item::DirectCost);
    root->AddItem("Rent", Item::Expense);
    root->AddItem("Grant", Item::OtherIncome);
    root->AddItem("Loan drawn", Item::CapitalReceipt);
    root->AddItem("Van", Item::CapitalExpense);
    root->AddItem("Dividend", Item::CapitalPayment);
    // Each type has a single item here, so row 0 is right for every call. All amounts fall in
    // March, which leaves April free to show what carries over.
    auto set = [&](int type, Money expected, Money actual) {
        auto& row = Row(*root, 0, 0, 0, type, 0);
        row.expected[kMar] = expected;
        row.actual[kMar] = actual;
    };
    set(Item::Income, 100000, 90000);
    set(Item::DirectCost, 40000, 30000);
    set(Item::Expense, 10000, 12000);
    set(Item::OtherIncome, 500, 700);
    set(Item::CapitalReceipt, 2000, 0);
    set(Item::CapitalExpense, 3000, 0);
    set(Item::CapitalPayment, 100, 100);
    root->Calculate();
    // The captions build on one another: 2 is 0 less 1, 4 is 2 less 3, 8 is 6 plus 7, and 12 is 8
    // plus 9 less 10 and 11. Expected: 50500 + 2000 - 3000 - 100 = 49400. Actual: 48700 - 100 =
    // 48600.
    const struct {
        int row;
        Money expected, actual;
    } lines[] = {
        {0, 100000, 90000}, {1, 40000, 30000}, {2, 60000, 60000},  {3, 10000, 12000},
        {4, 50000, 48000},  {5, 0, 0},         {6, 50000, 48000},  {7, 500, 700},
        {8, 50500, 48700},  {9, 2000, 0},      {10, 3000, 0},      {11, 100, 100},
        {12, 49400, 48600}, {13, 0, 0},        {14, 49400, 48600}, {15, 49400, 48600},
    };
    for (const auto& line : lines) {
        const auto& caption = Caption(*root, 0, 0, 0, line.row);
        EXPECT_EQ(caption.expected[kMar], line.expected) << "row " << line.row;
        EXPECT_EQ(caption.actual[kMar], line.actual) << "row " << line.row;
        // Row 15 is a running balance, so March's 49400 stands in April although April has no
        // entries. The other rows are monthly flows and fall back to 0.
        EXPECT_EQ(caption.expected[kApr], line.row == 15 ? 49400 : 0) << "row " << line.row;
    }
    EXPECT_EQ(Year(*root, 0, 0).expectedIncomeBase, 100000);
    EXPECT_EQ(Year(*root, 0, 0).actualIncomeBase, 90000);
}

// Percentages are stored in hundredths of a percent, so the factor is percent * 0.0001. In mode 1
// the result is written into expected and feeds later rows: 100000 of sales gives a commission of
// 10000, income becomes 110000, and the royalty is 27500.
TEST(PipelineTest, PercentageModes) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    root->AddItem("Commission", Item::Income);
    root->AddItem("Royalty", Item::Expense);
    root->AddItem("Tiny", Item::Expense);
    Row(*root, 0, 0, 0, Item::Income, 0).expected[kMay] = 100000;
    auto& commission = Row(*root, 0, 0, 0, Item::Income, 1);
    commission.mode[kMay] = 1;
    commission.percent[kMay] = 1000;  // 10% of the income before it
    auto& royalty = Row(*root, 0, 0, 0, Item::Expense, 0);
    royalty.mode[kMay] = 1;
    royalty.percent[kMay] = 2500;  // 25% of all income
    royalty.mode[kJun] = 1;
    royalty.percent[kJun] = 2500;  // no income in June
    auto& tiny = Row(*root, 0, 0, 0, Item::Expense, 1);
    Row(*root, 0, 0, 0, Item::Income, 0).expected[kApr] = 9999;
    tiny.mode[kApr] = 1;
    tiny.percent[kApr] = 1;  // 0.01% of 99.99
    root->Calculate();
    EXPECT_EQ(commission.expected[kMay], 10000);
    EXPECT_EQ(royalty.expected[kMay], 27500);
    EXPECT_EQ(royalty.expected[kJun], 0);
    // 9999 * 0.0001 is 0.9999, which truncates to 0; rounding would give 1.
    EXPECT_EQ(tiny.expected[kApr], 0);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 3).expected[kMay], 27500);

    // Modes 2 and 3 look at the same calendar month of the year before.
    root->AddYear(2012, 9, 12, 0);
    auto& next = Row(*root, 0, 0, 1, Item::Income, 0);
    // Mode 2 must ignore this actual: 110% of the expected 100000 is 110000, while 80000 would
    // give 88000. Mode 3 is the one that reads last year's actual.
    Row(*root, 0, 0, 0, Item::Income, 0).actual[kMay] = 80000;
    next.mode[kMay] = 2;
    next.percent[kMay] = 11000;  // 110% of last year's expected
    next.mode[kJun] = 3;
    next.percent[kJun] = 5000;
    Row(*root, 0, 0, 0, Item::Income, 0).actual[kJun] = 3333;
    auto& firstYear = Row(*root, 0, 0, 0, Item::Income, 1);
    firstYear.mode[kJun] = 2;  // no year before the first: 0
    firstYear.percent[kJun] = 5000;
    // A leftover amount shows that the row is really overwritten with 0 and not just skipped.
    firstYear.expected[kJun] = 777;
    root->Calculate();
    EXPECT_EQ(next.expected[kMay], 110000);
    EXPECT_EQ(next.expected[kJun], 1666);  // trunc(3333 * 5000 * 0.0001)
    EXPECT_EQ(firstYear.expected[kJun], 0);
}

// Counting the hidden row would give 60000 in caption 3 and 7500 of GST, instead of 10000 and 1250
// (12.5%).
TEST(PipelineTest, HiddenRowsCountForNothing) {
    auto root = Forecast(true);
    root->AddItem("Rent", Item::Expense);
    root->AddItem("Hidden", Item::Expense);
    root->EditItem(Item::Expense, 0, "", 0, 1, -1);  // GST "S"
    root->EditItem(Item::Expense, 1, "", 0, 1, -1);
    Row(*root, 0, 0, 0, Item::Expense, 0).expected[kMay] = 10000;
    Row(*root, 0, 0, 0, Item::Expense, 1).expected[kMay] = 50000;
    Row(*root, 0, 0, 0, Item::Expense, 1).SetHidden(true);
    root->Calculate();
    EXPECT_EQ(Caption(*root, 0, 0, 0, 3).expected[kMay], 10000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 4).expected[kMay], -10000);
    const auto& gst = Row<Item::CTaxSum>(*root, 0, 0, 0, Item::Tax, 0);
    EXPECT_EQ(gst.expectedTaxOnExpenses[kMay], 1250);
}

// Expected and actual columns are hidden independently. Twelve months of 1000 less May give 11000;
// twelve of 500 less May and June give 5000.
TEST(PipelineTest, IncomeBasesCountOnlyShownMonths) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    auto& sales = Row(*root, 0, 0, 0, Item::Income, 0);
    sales.expected.fill(1000);
    sales.actual.fill(500);
    auto& display = Year(*root, 0, 0).display;
    display.includeHiddenColumns = false;
    display.expectedShown[kMay] = false;
    display.actualShown[kMay] = false;
    display.actualShown[kJun] = false;
    root->Calculate();
    EXPECT_EQ(Year(*root, 0, 0).expectedIncomeBase, 11000);
    EXPECT_EQ(Year(*root, 0, 0).actualIncomeBase, 5000);
    // display refers into the model, so the change takes effect at the next Calculate.
    display.includeHiddenColumns = true;
    root->Calculate();
    EXPECT_EQ(Year(*root, 0, 0).expectedIncomeBase, 12000);
}

TEST(PipelineTest, PassesStartFromCleanValues) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    Row(*root, 0, 0, 0, Item::Income, 0).expected[kMay] = 1000;
    root->Calculate();
    // A second pass that added to the first one's results would give 2000 in the captions below.
    // Index -1 selects the consolidated company or the combined scenario, whose figures are sums
    // of others.
    root->Calculate();
    EXPECT_EQ(Caption(*root, 0, 0, 0, 0).expected[kMay], 1000);
    EXPECT_EQ(Caption(*root, 0, -1, 0, 0).expected[kMay], 1000);
    EXPECT_EQ(Caption(*root, -1, -1, 0, 0).expected[kMay], 1000);
}

TEST(PipelineTest, AFailedLookupEndsOnlyThatViewsPass) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    root->AddView("Second", 0);
    // The views hold separate rows once the second exists, so the amount has to be entered in
    // both.
    for (int v = 0; v < 2; ++v) {
        root->GetCompany(v, 0, 0).GetYear(0).GetItemAs<CItem>(Item::Income, 0).expected[kMay] = 700;
    }
    // View 0: a row whose class does not belong in its list stops the pass.
    root->GetCompany(0, 0, 0)
        .GetYear(0)
        .Items(Item::Expense)
        .Append(std::make_unique<Item::CLoan>());
    root->Calculate();
    EXPECT_EQ(root->GetCompany(1, 0, 0).GetYear(0).GetItemAs<CItem>(Item::Total, 2).expected[kMay],
              700);
    EXPECT_EQ(root->GetCompany(0, 0, 0).GetYear(0).GetItemAs<CItem>(Item::Total, 0).expected[kMay],
              700);  // computed before the failure
    EXPECT_EQ(root->GetCompany(0, 0, 0).GetYear(0).GetItemAs<CItem>(Item::Total, 2).expected[kMay],
              0);  // never reached
}

}  // namespace

namespace {

TEST(PipelineTest, AYearOutsideTheMonthModelEndsThePass) {
    // 12 and -1 lie just outside the month slots 0 to 11, and 0 and 13 just outside a length of 1
    // to 12. Spelling out std::pair in the first element fixes the list's type, so the others can
    // be plain braces.
    for (const auto& [start, months] : {std::pair{12, 12}, {-1, 12}, {3, 0}, {3, 13}}) {
        auto root = Forecast();
        root->AddItem("Sales", Item::Income);
        root->AddItem("Loan", Item::Loan);
        auto& year = Year(*root, 0, 0);
        year.startMonth = start;
        year.months = months;
        root->Calculate();  // no out-of-range slot is touched and no loop runs away
        EXPECT_EQ(Caption(*root, 0, 0, 0, 0).expected[0], 0);
    }
}

}  // namespace

namespace {

// Large views are calculated side by side; each must come out as it does alone.
TEST(PipelineTest, ViewsCalculatedSideBySideMatchOneByOne) {
    auto root = Forecast(true);
    for (int i = 0; i < 40; ++i)
        root->AddItem("Sales " + std::to_string(i), Item::Income);
    root->AddYear(2012, 3, 12, 1);
    for (int c = 0; c < 5; ++c)
        root->AddCompany("C" + std::to_string(c), 0.5 + c, 1);
    for (int s = 0; s < 4; ++s)
        root->AddScenario("S" + std::to_string(s), s + 1, 1);
    // A repeatable sequence of amounts from 0 to 100002, starting with 7919. The product stays
    // below 100003 * 7919, about 792 million, so it fits a 32-bit int.
    int seed = 1;
    for (auto* company : root->GetView(0).CollectCompanies()) {
        for (const auto& year : company->years) {
            for (const auto& row : year->Items(Item::Income)) {
                auto& item = static_cast<Item::CItem&>(*row);
                for (int m = 0; m < 12; ++m)
                    item.expected[m] = (seed = seed * 7919 % 100003);
                // Leaves exactly one slot, holding the value 1, so the rows take part in the tax
                // calculation too.
                item.taxSlots.assign(1, 1);
            }
        }
    }
    // The copies are made after the amounts are filled in, which is what gives all views the same
    // inputs.
    for (int v = 0; v < 3; ++v)
        root->AddView("V" + std::to_string(v), 0);  // copies of view 0
    root->Calculate();
    // The views hold the same inputs, so every view must give view 0's figures; view 0 is then
    // recalculated alone as the reference.
    for (int v = 1; v < root->GetViewCount(); ++v) {
        EXPECT_EQ(
            root->GetCompany(v, -1, -1).GetYear(1).GetItemAs<CItem>(Item::Total, 15).expected,
            root->GetCompany(0, -1, -1).GetYear(1).GetItemAs<CItem>(Item::Total, 15).expected);
    }
    // auto makes a copy of the array here; a reference would change with the recalculation below
    // and compare equal to itself.
    const auto together =
        root->GetCompany(2, -1, -1).GetYear(1).GetItemAs<CItem>(Item::Total, 14).expected;
    Calc::CalculateView(root->GetView(2));
    EXPECT_EQ(root->GetCompany(2, -1, -1).GetYear(1).GetItemAs<CItem>(Item::Total, 14).expected,
              together);
    // Guards against a comparison that passes only because every figure is 0.
    EXPECT_NE(together[4], 0);
}

}  // namespace
