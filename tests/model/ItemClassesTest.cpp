/*
 * Tests the row classes on their own, without a forecast around them: which class a type number
 * creates, and how a row is copied, cleared, scaled, reset and summed. Rows hold twelve months of
 * expected and actual values in separate arrays, and most checks are about which side an operation
 * touches and which it must leave alone. Target rows are often filled with a value beforehand, so
 * that a value that was kept can be told from one that was never set.
 */
#include <gtest/gtest.h>

#include "model/Items.h"

using namespace Item;

namespace {

TEST(ItemClassesTest, TypeTable) {
    EXPECT_STREQ(TypeName(Income), "Income");
    EXPECT_STREQ(TypeName(BankAC), "Bank A/C");
    EXPECT_STREQ(TypeName(Note), "Note");
    EXPECT_STREQ(TypeName(13), "");
    EXPECT_EQ(SectionCaptionRow(Expense), 3);
    EXPECT_EQ(SectionCaptionRow(Tax), 13);
    EXPECT_EQ(SectionCaptionRow(Loan), 17);
    EXPECT_EQ(SectionCaptionRow(Total), -1);
    // The sign is 1 for money coming in and -1 for money going out. It is compared below just for
    // rows that are a CItem or a CLoan; for the other classes the 0 in the table is a filler.
    const struct {
        int type;
        const char* cls;
        int sign;
    } created[] = {{Income, "CItem", 1}, {DirectCost, "CItem", -1}, {CapitalPayment, "CItem", -1},
                   {Tax, "CTaxSum", 0},  {BankAC, "CBank", 0},      {Investment, "CLoan", 1},
                   {Loan, "CLoan", -1},  {Total, "CItem", 1},       {Note, "CNote", 0}};
    for (const auto& c : created) {
        auto row = CreateItem(c.type);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->ClassName(), c.cls) << c.type;
        if (auto* item = dynamic_cast<CItem*>(row.get())) {
            EXPECT_EQ(item->sign, c.sign);
        }
        if (auto* loan = dynamic_cast<CLoan*>(row.get())) {
            EXPECT_EQ(loan->sign, c.sign);
        }
    }
    // Type numbers outside the table give a null pointer and no exception, so callers have to test
    // the result before using it.
    EXPECT_EQ(CreateItem(13), nullptr);
    EXPECT_EQ(CreateItem(-1), nullptr);
}

// The mode picks the amounts: 0 copies none, 1 copies expected to expected, 2 copies actual to
// expected. The first flag adds the actual values, the second the name and the hidden state. Tax
// slots come along even in mode 0, because they belong to the structure of the row.
TEST(ItemClassesTest, RowCopyOfItemsByCopyMode) {
    CItem source;
    source.SetName("Sales");
    source.SetHidden(true);
    source.expected.fill(100);
    source.actual.fill(70);
    source.percent.fill(1250);
    source.mode.fill(3);
    source.taxSlots = {2, -1};

    CItem structure;
    // Filled with 5 to show that mode 0 leaves the amounts of the target as they are and does not
    // zero them.
    structure.expected.fill(5);
    ASSERT_EQ(structure.CopyFrom(source, 0, false, false), 0);
    EXPECT_EQ(structure.taxSlots, source.taxSlots);
    EXPECT_EQ(structure.GetName(), " ");
    EXPECT_EQ(structure.expected[0], 5);
    EXPECT_EQ(structure.actual[0], 0);

    CItem expected;
    ASSERT_EQ(expected.CopyFrom(source, 1, true, true), 0);
    EXPECT_EQ(expected.GetName(), "Sales");
    EXPECT_TRUE(expected.IsHidden());
    EXPECT_EQ(expected.expected[6], 100);
    EXPECT_EQ(expected.actual[6], 70);
    EXPECT_EQ(expected.mode[6], 3);

    CItem actualToExpected;
    ASSERT_EQ(actualToExpected.CopyFrom(source, 2, false, false), 0);
    // The expected value is 70, the actual of the source, and not its 100. The percentage is kept,
    // but the mode drops from 3 to 0.
    EXPECT_EQ(actualToExpected.expected[6], 70);
    EXPECT_EQ(actualToExpected.percent[6], 1250);
    EXPECT_EQ(actualToExpected.mode[6], 0);
    EXPECT_EQ(actualToExpected.actual[6], 0);

    // A row of another class is refused with 1, for whole rows and for single months.
    EXPECT_EQ(expected.CopyFrom(CLoan(), 1, true, true), 1);
    EXPECT_EQ(expected.CopyMonth(0, CBank(), 0), 1);
}

TEST(ItemClassesTest, RowCopyOfBalancesAndTax) {
    CBank bank;
    bank.SetName("Cheque");
    bank.hideOverdraftLimit = true;
    bank.openingActual = 900;
    bank.openingExpected = 800;
    bank.actualAdjustments[2] = 12;
    bank.expectedAdjustments[2] = 13;
    bank.actualOverdraftLimit[2] = 5000;
    bank.expectedCreditRate[2] = 300;
    CBank copy;
    // In mode 2 the opening balance, adjustments and overdraft limit are read from the actual
    // side: 900 and 12, not 800 and 13. The credit rate was set on the expected side and is
    // carried over from there.
    ASSERT_EQ(copy.CopyFrom(bank, 2, false, true), 0);
    EXPECT_EQ(copy.GetName(), "Cheque");
    EXPECT_TRUE(copy.hideOverdraftLimit);
    EXPECT_EQ(copy.openingExpected, 900);
    EXPECT_EQ(copy.openingActual, 0);
    EXPECT_EQ(copy.expectedAdjustments[2], 12);
    EXPECT_EQ(copy.expectedOverdraftLimit[2], 5000);
    EXPECT_EQ(copy.expectedCreditRate[2], 300);

    CLoan loan(1);
    loan.openingActual = 400;
    loan.actualAdvances[0] = 1;
    loan.actualPayments[0] = 2;
    loan.expectedRate[0] = 850;
    loan.useActualBalance[0] = true;
    CLoan loanCopy(1);
    ASSERT_EQ(loanCopy.CopyFrom(loan, 1, true, false), 0);
    EXPECT_EQ(loanCopy.openingActual, 400);
    EXPECT_EQ(loanCopy.actualPayments[0], 2);
    EXPECT_TRUE(loanCopy.useActualBalance[0]);
    EXPECT_EQ(loanCopy.expectedRate[0], 850);
    EXPECT_EQ(loanCopy.expectedAdvances[0], 0);

    CTaxSum tax;
    tax.SetName("GST");
    tax.actualAdjustments[3] = 44;
    tax.expectedAdjustments[3] = 55;
    tax.useActualTax[3] = true;
    CTaxSum taxCopy;
    // Month 4 is set in the target alone, so it shows that a copy without actual values clears the
    // old flags and does not merely skip them.
    taxCopy.useActualTax[4] = true;
    ASSERT_EQ(taxCopy.CopyFrom(tax, 2, false, true), 0);
    EXPECT_EQ(taxCopy.GetName(), "GST");
    EXPECT_EQ(taxCopy.expectedAdjustments[3], 44);
    EXPECT_EQ(taxCopy.actualAdjustments[3], 0);
    EXPECT_FALSE(taxCopy.useActualTax[3]);
    EXPECT_FALSE(taxCopy.useActualTax[4]) << "the flags are cleared first";
    ASSERT_EQ(taxCopy.CopyFrom(tax, 1, true, false), 0);
    EXPECT_EQ(taxCopy.expectedAdjustments[3], 55);
    EXPECT_TRUE(taxCopy.useActualTax[3]);
}

// ClearMonthPart clears one side of a month, actual for true and expected for false, and keeps the
// rates. ClearMonth clears both sides together with the rates and the flags that select actual
// values. Balances and tax payments survive both.
TEST(ItemClassesTest, ClearingMonthsOfBalancesAndTax) {
    CBank bank;
    bank.expectedCreditRate.fill(300);
    bank.actualCreditInterest.fill(10);
    bank.expectedAdjustments.fill(20);
    bank.expectedBalance.fill(1000);
    bank.useActualBalance.fill(true);
    bank.ClearMonthPart(1, true);
    EXPECT_EQ(bank.actualCreditInterest[1], 0);
    EXPECT_EQ(bank.expectedAdjustments[1], 20);
    bank.ClearMonthPart(1, false);
    EXPECT_EQ(bank.expectedAdjustments[1], 0);
    EXPECT_EQ(bank.expectedCreditRate[1], 300);
    bank.ClearMonth(2);
    EXPECT_EQ(bank.expectedCreditRate[2], 0);
    EXPECT_FALSE(bank.useActualBalance[2]);
    EXPECT_EQ(bank.expectedBalance[2], 1000) << "balances are rebuilt by the calculation";

    CLoan loan;
    loan.actualInterest.fill(5);
    loan.expectedInterest.fill(6);
    loan.expectedRate.fill(700);
    loan.ClearMonthPart(0, false);
    EXPECT_EQ(loan.expectedInterest[0], 0);
    EXPECT_EQ(loan.expectedRate[0], 700);
    EXPECT_EQ(loan.actualInterest[0], 5);
    loan.ClearMonthPart(0, true);
    EXPECT_EQ(loan.actualInterest[0], 0);
    loan.ClearMonth(1);
    EXPECT_EQ(loan.expectedRate[1], 0);
    EXPECT_EQ(loan.actualInterest[1], 0);

    CTaxSum tax;
    tax.expectedAdjustments.fill(1);
    tax.actualAdjustments.fill(2);
    tax.useActualTax.fill(true);
    tax.expectedPayments.fill(3);
    tax.ClearMonth(0);
    EXPECT_EQ(tax.expectedAdjustments[0] + tax.actualAdjustments[0], 0);
    EXPECT_FALSE(tax.useActualTax[0]);
    EXPECT_EQ(tax.expectedPayments[0], 3);
}

// The rule is the floor of the product plus one half, so halves go up for negative values too: -15
// x 0.1 is -1.5 and gives -1, while -16 x 0.1 is -1.6 and gives -2.
TEST(ItemClassesTest, ScaleKeepsTheNearestCentWithHalvesGoingUp) {
    const struct {
        Database::Money value;
        double factor;
        Database::Money result;
    } cases[] = {{5, 0.1, 1},        {15, 0.1, 2},
                 {-5, 0.1, 0},       {-15, 0.1, -1},
                 {12345, 0.1, 1235}, {14, 0.1, 1},
                 {-16, 0.1, -2},     {1'000'000'000'000, 0.5, 500'000'000'000}};
    for (const auto& c : cases) {
        CItem row;
        // The first expected month and the last actual month are used, so both arrays have to be
        // scaled over their full length.
        row.expected[0] = c.value;
        row.actual[11] = c.value;
        row.Scale(c.factor);
        EXPECT_EQ(row.expected[0], c.result) << c.value << " x " << c.factor;
        EXPECT_EQ(row.actual[11], c.result) << c.value << " x " << c.factor;
    }
    CLoan loan;
    loan.openingExpected = 25;
    loan.expectedRate[0] = 1234;
    loan.expectedBalance[0] = 35;
    loan.Scale(0.1);
    EXPECT_EQ(loan.openingExpected, 3);
    EXPECT_EQ(loan.expectedBalance[0], 4);
    EXPECT_EQ(loan.expectedRate[0], 1234) << "rates are not money";
}

// The first flag keeps the opening balance, as the first year needs; later years lose it. The
// second flag also clears amounts that may have been entered, such as advances. Balances are
// cleared in either case, and percentages in neither.
TEST(ItemClassesTest, ResetCalculatedClearsComputedValuesAndOpeningsOfLaterYears) {
    CLoan loan;
    loan.openingExpected = 100;
    loan.expectedBalance.fill(100);
    loan.expectedAdvances.fill(9);
    loan.ResetCalculated(true, false);
    EXPECT_EQ(loan.openingExpected, 100);
    EXPECT_EQ(loan.expectedBalance[3], 0);
    EXPECT_EQ(loan.expectedAdvances[3], 9);
    loan.ResetCalculated(false, false);
    EXPECT_EQ(loan.openingExpected, 0);
    loan.ResetCalculated(true, true);
    EXPECT_EQ(loan.expectedAdvances[3], 0);

    CItem row;
    row.expected.fill(4);
    row.percent.fill(5);
    row.ResetCalculated(false, false);
    EXPECT_EQ(row.expected[0], 4);
    row.ResetCalculated(true, true);
    EXPECT_EQ(row.expected[0], 0);
    EXPECT_EQ(row.percent[0], 5);

    CItem sums;
    sums.expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    sums.actual.fill(-3);
    // The braces zero the months; this matters because the call below adds to what is already
    // there.
    Months<Database::Money> totals{};
    totals[0] = 100;
    // The return value is the sum of the row itself, 1 to 12 making 78, without the 100 that was
    // already in the totals.
    EXPECT_EQ(sums.AddExpectedTo(totals), 78);
    EXPECT_EQ(totals[0], 101);
    EXPECT_EQ(totals[11], 12);
    EXPECT_EQ(sums.SumActual(), -36);
}

}  // namespace
